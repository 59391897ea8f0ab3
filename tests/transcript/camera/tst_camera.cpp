// The camera window driven offscreen with GStreamer's generated test picture
// and tone (real recordings decoded back picture by picture), and with the
// recording fake for failures and for a machine without a camera.
#include "app/PubTool.h"
#include "platform/gui/MessageGate.h"
#include "platform/video/RecordingCapture.h"
#include "support/gui/GuiDriver.h"
#include "support/DecodedMedia.h"
#include "support/gui/PaintCounter.h"
#include "support/TestFolder.h"
#include "transcript/camera/CameraFiles.h"
#include "transcript/camera/VideoGrabbeCamcaer.h"
#include "transcript/camera/VideoView.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

// What keeps the file from holding the whole recording of the test source
// (25 pictures a second) that ran for the time `recorded` measured.
QString faultOf(const QString &path, const QElapsedTimer &recorded) {
  return recordingFault(decodeMedia(path), recorded.elapsed() / 1000.0, 25);
}


QStringList filesIn(const QString &folder, const QString &pattern) {
  return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

} // namespace

class TstCamera : public QObject {
  Q_OBJECT
  std::unique_ptr<TestFolder> m_folder;
  QString m_name;
  std::unique_ptr<TfVideoGrabber> m_window;

  TfVideoGrabber *open() {
    m_window = std::make_unique<TfVideoGrabber>([this] { return m_name; });
    m_window->show();
    return m_window.get();
  }
  QPushButton *button(const char *name) { return child<QPushButton>(m_window.get(), name); }
  QComboBox *combo(const char *name) { return child<QComboBox>(m_window.get(), name); }
  VideoView *view() { return child<VideoView>(m_window.get(), "VideoGrabber"); }
  QString folder() { return TfVideoGrabber::captureFolder(); }

private slots:
  void initTestCase() {
    qputenv("TARVELON_CAPTURE_TEST_SOURCE", "1");
    gate::setTestMode(true);
  }
  void init() {
    m_folder = std::make_unique<TestFolder>();
    QDir(folder()).removeRecursively();  // the window makes it when it needs it
    m_name = QStringLiteral("张三");
    gate::clear();
    video::setCaptureFactory({});
  }
  void cleanup() {
    m_window.reset();
    video::setCaptureFactory({});
    m_folder.reset();
  }

  void fileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("afternoon, 24-hour") << QStringLiteral("张三") << QStringLiteral("20261212153007张三.asf");
    QTest::newRow("empty name") << QString() << QStringLiteral("20261212153007.asf");
    QTest::newRow("not trimmed") << QStringLiteral(" 李四 ") << QStringLiteral("20261212153007 李四 .asf");
    QTest::newRow("unsafe characters") << QStringLiteral("王/五:*?\"<>|\\\t")
                                       << QStringLiteral("20261212153007王_五_________.asf");
    QTest::newRow("no way out of the folder") << QStringLiteral("../x") << QStringLiteral("20261212153007.._x.asf");
  }
  void fileNames() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QDateTime when(QDate(2026, 12, 12), QTime(15, 30, 7));
    QCOMPARE(CaptureFilePath(QStringLiteral("/tmp/v"), when, name, QStringLiteral(".asf")),
             QStringLiteral("/tmp/v/") + expected);
  }

  void windowAtCreation() {
    open();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("同步录音录像"));
    QCOMPARE(m_window->size(), QSize(540, 467));
    QVERIFY(!m_window->parentWidget());
    QCOMPARE(combo("cboVideoDevices")->count(), 1);
    QCOMPARE(combo("cboVideoDevices")->currentIndex(), 0);
    QCOMPARE(combo("cboVideoDevices")->currentText(), QStringLiteral("测试视频信号"));
    QCOMPARE(combo("cboAudioDevices")->currentText(), QStringLiteral("测试音频信号"));
    QCOMPARE(button("btnStart")->text(), QStringLiteral("开始录像"));
    QCOMPARE(button("btnView")->text(), QStringLiteral("预览"));
    QVERIFY(!button("btnJT")->isEnabled());
  }

  // Start, stop, start again and close the window mid-recording: the
  // captions follow, the window shows the picture all the while, and both
  // files hold the whole recording.
  void recordingCaptionsAndFiles() {
    open();
    PaintCounter painted(view());
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QElapsedTimer recorded;
    recorded.start();
    clickButton(m_window.get(), "btnStart");
    painted.clock.restart();
    QCOMPARE(gate::shown().size(), 0);
    QCOMPARE(button("btnStart")->text(), QStringLiteral("停止录像"));
    QVERIFY(button("btnJT")->isEnabled());
    QTest::qWait(3000);
    const QVector<int> perSecond = painted.clock.perSecond();
    clickButton(m_window.get(), "btnStart");
    QCOMPARE(button("btnStart")->text(), QStringLiteral("开始录像"));
    QVERIFY(!button("btnJT")->isEnabled());
    QCOMPARE(perSecond.size(), 3);
    for (int second = 0; second < 3; ++second)
      QVERIFY2(perSecond[second] >= 20, qPrintable(QStringLiteral("second %1 showed %2 pictures")
                                                        .arg(second)
                                                        .arg(perSecond[second])));

    QStringList files = filesIn(folder(), QStringLiteral("*.asf"));
    QCOMPARE(files.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}张三\\.asf$")).match(files[0]).hasMatch());
    const QDateTime stamp = QDateTime::fromString(files[0].left(14), QStringLiteral("yyyyMMddHHmmss"));
    QVERIFY(stamp >= before && stamp <= QDateTime::currentDateTime());
    QString fault = faultOf(QDir(folder()).filePath(files[0]), recorded);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    QTest::qWait(1000);  // the next recording gets a later time stamp
    m_name = QStringLiteral("李四");
    recorded.restart();
    clickButton(m_window.get(), "btnStart");
    QTest::qWait(1500);
    m_window->close();  // the close box while recording
    QVERIFY(!m_window->isVisible());
    QCOMPARE(button("btnStart")->text(), QStringLiteral("开始录像"));
    files = filesIn(folder(), QStringLiteral("*李四.asf"));
    QCOMPARE(files.size(), 1);
    fault = faultOf(QDir(folder()).filePath(files[0]), recorded);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(gate::shown().size(), 0);
  }

  // The close button and freeing the window (the editor's exit button) while
  // recording both finish the file.
  void goingAwayWhileRecordingFinishesTheFile_data() {
    QTest::addColumn<bool>("freed");
    QTest::newRow("close button, preview running too") << false;
    QTest::newRow("window freed") << true;
  }
  void goingAwayWhileRecordingFinishesTheFile() {
    QFETCH(bool, freed);
    open();
    if (!freed) clickButton(m_window.get(), "btnView");
    QElapsedTimer recorded;
    recorded.start();
    clickButton(m_window.get(), "btnStart");
    QTest::qWait(1500);
    if (freed) {
      m_window.reset();
    } else {
      clickButton(m_window.get(), "btnclose");
      QVERIFY(!m_window->isVisible());
    }
    const QStringList files = filesIn(folder(), QStringLiteral("*.asf"));
    QCOMPARE(files.size(), 1);
    const QString fault = faultOf(QDir(folder()).filePath(files[0]), recorded);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
  }

  void previewAndSnapshots() {
    open();
    clickButton(m_window.get(), "btnView");
    QCOMPARE(button("btnView")->text(), QStringLiteral("停止预览"));
    QVERIFY(button("btnJT")->isEnabled());
    QTRY_VERIFY(view()->hasFrame());
    // Two snapshots in the same second both stay.
    clickButton(m_window.get(), "btnJT");
    clickButton(m_window.get(), "btnJT");
    QCOMPARE(gate::shown().size(), 2);
    QCOMPARE(gate::last().text, QStringLiteral("截图成功"));
    QCOMPARE(gate::last().icon, QMessageBox::Information);
    const QStringList shots = filesIn(folder(), QStringLiteral("*.jpg"));
    QCOMPARE(shots.size(), 2);
    for (const QString &shot : shots) {
      QVERIFY(shot.contains(QStringLiteral("张三")));
      QVERIFY(!QImage(QDir(folder()).filePath(shot)).isNull());
    }
    clickButton(m_window.get(), "btnView");
    QCOMPARE(button("btnView")->text(), QStringLiteral("预览"));
    QVERIFY(!button("btnJT")->isEnabled());
  }

  // A start that fails is reported with what failed; the captions stay and
  // the window closes.
  void failedStartKeepsTheCaptions_data() {
    QTest::addColumn<QString>("which");
    QTest::newRow("recording") << QStringLiteral("btnStart");
    QTest::newRow("preview") << QStringLiteral("btnView");
  }
  void failedStartKeepsTheCaptions() {
    QFETCH(QString, which);
    auto log = std::make_shared<video::RecordingCapture::Log>();
    log->failStart = QStringLiteral("视频设备“Camera A”无法启动：设备忙");
    video::useRecordingCapture(log);
    open();
    clickButton(m_window.get(), which.toLatin1().constData());
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, QStringLiteral("连接服务器失败，错误原因：视频设备“Camera A”无法启动：设备忙"));
    QCOMPARE(button("btnStart")->text(), QStringLiteral("开始录像"));
    QCOMPARE(button("btnView")->text(), QStringLiteral("预览"));
    QVERIFY(!button("btnJT")->isEnabled());
    QVERIFY(!m_window->isVisible());
  }

  // A capture that breaks down while running (a camera pulled out) is
  // reported once, and the window closes with nothing claimed to run.
  void failureWhileRunningIsReportedOnce() {
    auto log = std::make_shared<video::RecordingCapture::Log>();
    video::useRecordingCapture(log);
    open();
    clickButton(m_window.get(), "btnView");
    clickButton(m_window.get(), "btnStart");
    log->errorSink(QStringLiteral("视频采集中断：设备已断开"));
    log->errorSink(QStringLiteral("视频采集中断：数据流错误"));
    QTRY_VERIFY(!m_window->isVisible());
    QTest::qWait(50);
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, QStringLiteral("连接服务器失败，错误原因：视频采集中断：设备已断开"));
    QCOMPARE(button("btnStart")->text(), QStringLiteral("开始录像"));
    QCOMPARE(button("btnView")->text(), QStringLiteral("预览"));
    QVERIFY(!log->recording && !log->previewing);
  }

  void noCameraSaysSoInTheWindow() {
    auto log = std::make_shared<video::RecordingCapture::Log>();
    log->videoDevices.clear();
    log->audioDevices.clear();
    video::useRecordingCapture(log);
    open();
    QCOMPARE(combo("cboVideoDevices")->currentText(), QStringLiteral("请选择..."));
    QCOMPARE(combo("cboAudioDevices")->currentText(), QStringLiteral("请选择..."));
    QVERIFY(view()->notice().contains(QStringLiteral("没有找到摄像头")));
    clickButton(m_window.get(), "btnSet");
    QVERIFY(gate::last().text.contains(QStringLiteral("没有找到摄像头")));
  }

  void deviceChoiceTakesTheTypedEntry() {
    auto log = std::make_shared<video::RecordingCapture::Log>();
    log->videoDevices = QStringList{QStringLiteral("Camera A"), QStringLiteral("Camera B")};
    video::useRecordingCapture(log);
    open();
    combo("cboVideoDevices")->setCurrentIndex(1);
    QCOMPARE(log->videoDevice, 1);
    combo("cboVideoDevices")->setEditText(QStringLiteral("no such camera"));
    QCOMPARE(log->videoDevice, -1);
  }

  void namesAreSafeForFiles() {
    auto log = std::make_shared<video::RecordingCapture::Log>();
    video::useRecordingCapture(log);
    m_name = QStringLiteral("赵/六");
    open();
    QCOMPARE(log->overlayText, QStringLiteral("赵/六"));  // the picture carries the name as typed
    clickButton(m_window.get(), "btnStart");
    QCOMPARE(filesIn(folder(), QStringLiteral("*.asf")).size(), 1);
    QVERIFY(filesIn(folder(), QStringLiteral("*.asf"))[0].endsWith(QStringLiteral("赵_六.asf")));
  }
};

QTEST_MAIN(TstCamera)
#include "tst_camera.moc"
