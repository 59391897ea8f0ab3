#pragma once
// A capture that records what it was asked and writes small stand-in files,
// for window tests that need no GStreamer.
#include "platform/video/Capture.h"

namespace video {

class RecordingCapture : public Capture {
public:
  struct Log {
    QStringList videoDevices{QStringLiteral("Camera A")};
    QStringList audioDevices{QStringLiteral("Microphone A")};
    QString failStart;        // non-empty: starts fail with this reason
    QString devicesProblem;   // what devicesProblem() returns
    QStringList calls;        // "startPreview", "startRecording <path>", ...
    QString overlayText;
    int videoDevice = 0, audioDevice = 0;
    bool previewing = false, recording = false;
    std::vector<Control> controls;
    ErrorSink errorSink;  // a test calls it as the capture's threads would
  };
  explicit RecordingCapture(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
  ~RecordingCapture() override;

  QStringList videoDevices() override { return m_log->videoDevices; }
  QStringList audioDevices() override { return m_log->audioDevices; }
  int videoDevice() const override { return m_log->videoDevices.isEmpty() ? -1 : m_log->videoDevice; }
  int audioDevice() const override { return m_log->audioDevices.isEmpty() ? -1 : m_log->audioDevice; }
  void setVideoDevice(int index) override;
  void setAudioDevice(int index) override;
  QString devicesProblem() override { return m_log->devicesProblem; }
  void setOverlayText(const QString &text) override { m_log->overlayText = text; }
  bool startPreview(QString *error) override;
  void stopPreview() override;
  bool startRecording(const QString &path, QString *error) override;
  bool stopRecording(QString *error) override;
  bool previewing() const override { return m_log->previewing; }
  bool recording() const override { return m_log->recording; }
  bool snapshot(const QString &jpegPath, QString *error) override;
  std::vector<Control> controls() override { return m_log->controls; }
  bool setControl(unsigned id, int value) override;
  void setFrameSink(FrameSink) override {}
  void setErrorSink(ErrorSink sink) override { m_log->errorSink = std::move(sink); }

private:
  std::shared_ptr<Log> m_log;
};

// Makes every capture created from now on a RecordingCapture writing to `log`.
void useRecordingCapture(std::shared_ptr<RecordingCapture::Log> log);

} // namespace video
