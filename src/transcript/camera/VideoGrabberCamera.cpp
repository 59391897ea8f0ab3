#include "transcript/camera/VideoGrabberCamera.h"

#include "ui_VideoGrabberCamera.h"

#include "app/kit/PubTool.h"
#include "platform/video/Capture.h"
#include "transcript/camera/CameraFiles.h"
#include "transcript/camera/CameraSettings.h"
#include "platform/core/StartedPrograms.h"
#include "platform/core/WholeFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMainWindow>
#include <QScreen>
#include <QUrl>

QPointer<TfVideoGrabber> fVideoGrabber;

namespace {

const QString ViewCaption = QStringLiteral("预览");
const QString StopViewCaption = QStringLiteral("停止预览");
const QString StartCaption = QStringLiteral("开始录像");
const QString StopCaption = QStringLiteral("停止录像");

// The list's entries are the lines of the text; with at least one entry and
// an index of 0 or more, that entry is selected.
void FillComboFromText(QComboBox *combo, const QStringList &lines, int index) {
  const QString designText = combo->currentText();
  combo->clear();
  combo->addItems(lines);
  if (!lines.isEmpty() && index >= 0) {
    combo->setCurrentIndex(index);
  } else {
    combo->setCurrentIndex(-1);  // adding to an empty list selects its first entry
    combo->setEditText(designText);
  }
}

int typedIndex(const QComboBox *combo) { return combo->findText(combo->currentText(), Qt::MatchExactly); }

} // namespace

TfVideoGrabber::TfVideoGrabber(std::function<QString()> intervieweeName)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ui(new Ui::TfVideoGrabber), m_intervieweeName(std::move(intervieweeName)),
      m_capture(video::createCapture()) {
  ui->setupUi(this);
  setFixedSize(size());
  ui->cboAudioDevices->setEditText(QStringLiteral("请选择..."));
  ui->cboVideoDevices->setEditText(QStringLiteral("请选择..."));

  // Pictures and failures come from the capture's own threads; they are
  // handed to this window's thread (the newest picture only, however far the
  // window lags), and the capture is gone before the window.
  m_capture->setFrameSink([view = ui->VideoGrabber](const QImage &frame) { view->offerFrame(frame); });
  m_capture->setErrorSink([this](const QString &error) {
    QMetaObject::invokeMethod(
        this, [this, error] { if (isVisible()) failAndClose(error); }, Qt::QueuedConnection);
  });

  FormCreate();

  connect(ui->cboVideoDevices, &QComboBox::currentTextChanged, this, &TfVideoGrabber::cboVideoDevicesChange);
  connect(ui->cboAudioDevices, &QComboBox::currentTextChanged, this, &TfVideoGrabber::cboAudioDevicesChange);
  connect(ui->btnView, &QPushButton::clicked, this, &TfVideoGrabber::btnViewClick);
  connect(ui->btnStart, &QPushButton::clicked, this, &TfVideoGrabber::btnStartClick);
  connect(ui->btnJT, &QPushButton::clicked, this, &TfVideoGrabber::btnJTClick);
  connect(ui->btnSet, &QPushButton::clicked, this, &TfVideoGrabber::btnSetClick);
  connect(ui->btins, &QPushButton::clicked, this, &TfVideoGrabber::btinsClick);
  connect(ui->btnclose, &QPushButton::clicked, this, &TfVideoGrabber::btncloseClick);
  // A recording still running when the program ends is finished, so the file plays.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { stopRunning(nullptr); });
}

TfVideoGrabber::~TfVideoGrabber() {
  m_capture.reset();  // finishes a running recording; no picture arrives after this
  delete ui;
}

void TfVideoGrabber::FormCreate() {
  const QStringList videoDevices = m_capture->videoDevices();  // lists first: they find the devices
  FillComboFromText(ui->cboVideoDevices, videoDevices, m_capture->videoDevice());
  const QStringList audioDevices = m_capture->audioDevices();
  FillComboFromText(ui->cboAudioDevices, audioDevices, m_capture->audioDevice());
  m_capture->setVideoDevice(ui->cboVideoDevices->currentIndex());
  // A device that does not answer leaves its list short: said once the
  // window shows, and in place of the picture when no camera is listed.
  m_devicesProblem = m_capture->devicesProblem();
  if (ui->cboVideoDevices->count() == 0)
    ui->VideoGrabber->setNotice(m_devicesProblem.isEmpty()
                                    ? QStringLiteral("没有找到摄像头。\n请连接摄像头后，重新打开本窗口。")
                                    : m_devicesProblem);
  m_capture->setOverlayText(m_intervieweeName());
}

QString TfVideoGrabber::captureFolder() { return ProgramPath(QStringLiteral("视频照片")); }

bool TfVideoGrabber::previewRunning() const { return ui->btnView->text() == StopViewCaption; }
bool TfVideoGrabber::recordingRunning() const { return ui->btnStart->text() == StopCaption; }

void TfVideoGrabber::cboVideoDevicesChange() { m_capture->setVideoDevice(typedIndex(ui->cboVideoDevices)); }
void TfVideoGrabber::cboAudioDevicesChange() { m_capture->setAudioDevice(typedIndex(ui->cboAudioDevices)); }

void TfVideoGrabber::btnViewClick() {
  if (!previewRunning()) {
    QString error;
    if (!m_capture->startPreview(&error)) return failAndClose(error);
    ui->btnView->setText(StopViewCaption);
    ui->btnJT->setEnabled(true);
  } else {
    m_capture->stopPreview();
    if (!m_capture->recording()) ui->VideoGrabber->clearFrame();
    ui->btnView->setText(ViewCaption);
    ui->btnJT->setEnabled(false);
  }
}

void TfVideoGrabber::btnStartClick() {
  QString error;
  if (!recordingRunning()) {
    if (!makeCaptureFolder(&error)) return failAndClose(error);
    const QString path = CaptureFilePath(captureFolder(), QDateTime::currentDateTime(), m_intervieweeName(),
                                         QStringLiteral(".asf"));
    if (!m_capture->startRecording(path, &error)) return failAndClose(error);
    ui->btnStart->setText(StopCaption);
    ui->btnJT->setEnabled(true);
  } else {
    const bool finished = m_capture->stopRecording(&error);
    if (!m_capture->previewing()) {
      ui->VideoGrabber->clearFrame();
      ui->btnView->setText(ViewCaption);  // a preview that could not go on
    }
    ui->btnStart->setText(StartCaption);
    ui->btnJT->setEnabled(false);
    if (!finished) failAndClose(error);
  }
}

void TfVideoGrabber::btnJTClick() {
  QString error;
  if (!makeCaptureFolder(&error)) return;
  const QString path = CaptureFilePath(captureFolder(), QDateTime::currentDateTime(), m_intervieweeName(),
                                       QStringLiteral(".jpg"));
  if (m_capture->snapshot(path, &error)) ShowMsg(24, QStringLiteral("截图成功"));
}

void TfVideoGrabber::btnSetClick() {
  if (m_capture->videoDevice() < 0) {
    ShowMsg(24, QStringLiteral("没有找到摄像头，无法设置。"));
    return;
  }
  const std::vector<video::Control> controls = m_capture->controls();
  if (controls.empty()) {
    ShowMsg(24, QStringLiteral("视频设备“%1”没有可调整的设置。").arg(ui->cboVideoDevices->currentText()));
    return;
  }
  TfrmCameraSettings dialog(controls, [this](unsigned id, int value) { return m_capture->setControl(id, value); },
                            this);
  dialog.exec();
}

void TfVideoGrabber::btinsClick() {
  const QString folder = captureFolder();
  if (QFileInfo(folder).isDir()) OpenWithDesktop(QUrl::fromLocalFile(folder));
}

void TfVideoGrabber::btncloseClick() {
  QString error;
  if (!stopRunning(&error)) ShowMsg(26, error);
  close();
}

void TfVideoGrabber::closeEvent(QCloseEvent *event) {
  stopRunning(nullptr);
  event->accept();  // hidden, not freed
}

void TfVideoGrabber::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (m_placed) return;
  m_placed = true;
  if (!m_devicesProblem.isEmpty())
    QMetaObject::invokeMethod(this, [this] { ShowMsg(26, m_devicesProblem); }, Qt::QueuedConnection);
  // Centred on the main window, or on the screen when there is none.
  QRect area = screen() ? screen()->availableGeometry() : QRect();
  for (QWidget *w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow *>(w) && w->isVisible()) area = w->frameGeometry();
  if (area.isValid()) move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

bool TfVideoGrabber::stopRunning(QString *error) {
  bool finished = true;
  if (previewRunning()) m_capture->stopPreview();
  if (recordingRunning()) finished = m_capture->stopRecording(error);
  // The captions never claim what no longer runs.
  ui->btnView->setText(ViewCaption);
  ui->btnStart->setText(StartCaption);
  ui->btnJT->setEnabled(false);
  ui->VideoGrabber->clearFrame();
  return finished;
}

void TfVideoGrabber::failAndClose(const QString &error) {
  if (m_failing) return;  // one failure, one message, even when several parts report it
  m_failing = true;
  // Whatever failed is stopped before the message waits for its answer, so
  // nothing keeps running (or hangs) however long the user takes.
  stopRunning(nullptr);
  ShowMsg(26, error);
  close();
  m_failing = false;
}

bool TfVideoGrabber::makeCaptureFolder(QString *error) const {
  // The folder is made when missing, so a recording always has a place to go.
  // Owner-only: recordings and snapshots show the people interviewed.
  if (fsys::makeOwnerOnlyFolder(captureFolder())) return true;
  if (error) *error = QStringLiteral("文件夹“%1”无法建立").arg(QDir::toNativeSeparators(captureFolder()));
  return false;
}
