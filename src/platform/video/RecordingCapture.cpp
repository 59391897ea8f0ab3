/*
 * Each method appends its call to the shared log's call list and keeps device, preview and
 * recording state there, so a test holding the same log sees what the window asked for and steers
 * failures through failStart. Starting fails before any state changes when failStart is set, and
 * recording also fails when its target file cannot be opened for writing.
 */
#include "platform/video/RecordingCapture.h"

#include <QFile>

namespace video {

// Stops what is still running before logging the destruction, so the log shows stopRecording and
// stopPreview ahead of destroyed.
RecordingCapture::~RecordingCapture() {
  if (m_log->recording) stopRecording(nullptr);
  if (m_log->previewing) stopPreview();
  m_log->calls << QStringLiteral("destroyed");
}

void RecordingCapture::setVideoDevice(int index) {
  m_log->calls << QStringLiteral("setVideoDevice %1").arg(index);
  m_log->videoDevice = index;
}

void RecordingCapture::setAudioDevice(int index) {
  m_log->calls << QStringLiteral("setAudioDevice %1").arg(index);
  m_log->audioDevice = index;
}

bool RecordingCapture::startPreview(QString *error) {
  m_log->calls << QStringLiteral("startPreview");
  if (!m_log->failStart.isEmpty()) {
    if (error) *error = m_log->failStart;
    return false;
  }
  m_log->previewing = true;
  return true;
}

void RecordingCapture::stopPreview() {
  m_log->calls << QStringLiteral("stopPreview");
  m_log->previewing = false;
}

bool RecordingCapture::startRecording(const QString &path, QString *error) {
  m_log->calls << QStringLiteral("startRecording ") + path;
  if (!m_log->failStart.isEmpty()) {
    if (error) *error = m_log->failStart;
    return false;
  }
  // Opening for writing creates or empties the file at path, so a test finds a file there; an
  // unwritable path fails with Qt's own error text.
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  m_log->recording = true;
  return true;
}

bool RecordingCapture::stopRecording(QString *) {
  m_log->calls << QStringLiteral("stopRecording");
  m_log->recording = false;
  return true;
}

bool RecordingCapture::snapshot(const QString &jpegPath, QString *error) {
  m_log->calls << QStringLiteral("snapshot ") + jpegPath;
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  if (picture.save(jpegPath, "JPEG")) return true;
  if (error) *error = QStringLiteral("截图文件 %1 无法写入").arg(jpegPath);
  return false;
}

bool RecordingCapture::setControl(unsigned id, int value) {
  m_log->calls << QStringLiteral("setControl %1 %2").arg(id).arg(value);
  return true;
}

void useRecordingCapture(std::shared_ptr<RecordingCapture::Log> log) {
  setCaptureFactory([log] { return std::make_unique<RecordingCapture>(log); });
}

} // namespace video
