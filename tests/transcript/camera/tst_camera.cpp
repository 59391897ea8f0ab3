// The camera window driven offscreen with GStreamer's generated test picture
// and tone (real recordings decoded back picture by picture), and with the
// recording fake for failures and for a machine without a camera.
#include "app/core/PrivateFiles.h"
#include "app/kit/PubTool.h"
#include "platform/gui/MessageGate.h"
#include "platform/video/RecordingCapture.h"
#include "support/gui/GuiDriver.h"
#include "support/DecodedMedia.h"
#include "support/EventLoopWatch.h"
#include "support/FileMode.h"
#include "support/FileSizeLimit.h"
#include "support/HeldDescriptors.h"
#include "support/OpenFiles.h"
#include "support/SmallDisk.h"
#include "support/gui/PaintCounter.h"
#include "support/PrivatePulse.h"
#include "support/ProcessMemory.h"
#include "support/TestFolder.h"
#include "transcript/camera/CameraFiles.h"
#include "transcript/camera/VideoGrabberCamera.h"
#include "transcript/camera/VideoView.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <malloc.h>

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
    // glibc gives threads arenas of their own, each keeping pages for its
    // next use: with one, the resident size shows what the program holds.
    mallopt(M_ARENA_MAX, 1);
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

  // A program started during a recording (the desktop's viewer of the
  // recordings' folder, a program of the test's own on the path) holds
  // none of the program's descriptors: not the recording, nor the sockets
  // and pipes of the capture.
  void programStartedDuringRecordingHoldsNoneOfOurs() {
    const RecordingPrograms programs({"xdg-open"});
    QVERIFY(programs.ok());
    open();
    clickButton(m_window.get(), "btnStart");
    QCOMPARE(button("btnStart")->text(), QStringLiteral("停止录像"));
    QTest::qWait(500);
    const QStringList files = filesIn(folder(), QStringLiteral("*.asf"));
    QCOMPARE(files.size(), 1);
    const QString recording = QDir(folder()).filePath(files.first());
    // What this process holds beyond what it hands on (0, 1 and 2).
    QStringList ours = openFiles();
    QStringList standard;
    for (int fd = 0; fd <= 2; ++fd) standard << QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
    for (const QString &target : standard + QStringList{"/dev/null"}) ours.removeAll(target);
    QVERIFY(ours.contains(recording));
    clickButton(m_window.get(), "btins");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(programs.record()), 10000);
    clickButton(m_window.get(), "btnStart");
    const QStringList seen = programs.recorded();
    QVERIFY(seen.contains("arg:" + folder()));
    QStringList held;
    for (const QString &target : ours)
      if (seen.contains(target)) held << target;
    QCOMPARE(held, QStringList());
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

  // A recording on a disk that is full at once, with the message answered
  // after a second or after several: the recording is stopped and its file
  // closed before the message waits for its answer, the program goes on
  // processing events meanwhile, and the message says why and names the file.
  void fullDiskStopsTheRecordingWhateverTheAnswerTakes_data() {
    QTest::addColumn<int>("answerAfter");
    QTest::newRow("answered after 1 s") << 1000;
    QTest::newRow("answered after 6 s") << 6000;
  }
  void fullDiskStopsTheRecordingWhateverTheAnswerTakes() {
    QFETCH(int, answerAfter);
    SmallDisk disk(folder(), 16 * 1024);
    if (!disk.mounted()) QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.whyNot()));
    open();
    gate::setAnswerDelay(answerAfter);
    EventLoopWatch watch;
    qint64 shownAt = -1;
    QStringList filesWhenShown;
    watch.onTick = [&](qint64 at) {
      if (shownAt < 0 && !gate::shown().isEmpty()) {
        shownAt = at;
        filesWhenShown = openFiles();
      }
    };
    const qint64 clickedAt = watch.elapsed();
    clickButton(m_window.get(), "btnStart");
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), answerAfter + 15000);
    QTest::qWait(300);  // the program goes on after the answer

    const QStringList files = filesIn(folder(), QStringLiteral("*.asf"));
    QCOMPARE(files.size(), 1);
    const QString path = QDir(folder()).filePath(files[0]);
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text,
             QStringLiteral("连接服务器失败，错误原因：录像已停止：磁盘空间不足，录像文件 %1 无法继续写入。").arg(path));
    QVERIFY2(shownAt >= 0 && shownAt - clickedAt < 4000, qPrintable(QString::number(shownAt - clickedAt)));
    QVERIFY2(!filesWhenShown.contains(path), qPrintable(filesWhenShown.join(' ')));
    QVERIFY2(watch.longestPause() < 1500, qPrintable(QString::number(watch.longestPause())));
    QVERIFY(!openFiles().contains(path));
    QCOMPARE(button("btnStart")->text(), QStringLiteral("开始录像"));
    QCOMPARE(button("btnView")->text(), QStringLiteral("预览"));
  }

  // A disk that fills up, or a file that reaches the largest size allowed,
  // mid-recording: the recording stops with the reason, and what was written
  // before plays, its header stating the length recorded.
  void cutOffRecordingKeepsWhatWasWritten_data() {
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("reason");
    QTest::newRow("disk full") << true << QStringLiteral("磁盘空间不足");
    QTest::newRow("file size limit") << false << QStringLiteral("文件超过了允许的大小");
  }
  void cutOffRecordingKeepsWhatWasWritten() {
    QFETCH(bool, diskFull);
    QFETCH(QString, reason);
    const qint64 room = 512 * 1024;
    std::unique_ptr<SmallDisk> disk;
    if (diskFull) {
      disk = std::make_unique<SmallDisk>(folder(), room);
      if (!disk->mounted()) QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk->whyNot()));
    }
    open();
    clickButton(m_window.get(), "btnView");
    QTRY_VERIFY(view()->hasFrame());
    QElapsedTimer recorded;
    {
      std::unique_ptr<FileSizeLimit> limit;
      if (!diskFull) limit = std::make_unique<FileSizeLimit>(room);
      recorded.start();
      clickButton(m_window.get(), "btnStart");
      QCOMPARE(button("btnStart")->text(), QStringLiteral("停止录像"));
      QTRY_VERIFY_WITH_TIMEOUT(!gate::shown().isEmpty(), 30000);
    }
    const double seconds = recorded.elapsed() / 1000.0;
    QVERIFY(!m_window->isVisible());
    const QStringList files = filesIn(folder(), QStringLiteral("*.asf"));
    QCOMPARE(files.size(), 1);
    const QString path = QDir(folder()).filePath(files[0]);
    QCOMPARE(gate::last().text,
             QStringLiteral("连接服务器失败，错误原因：录像已停止：%1，录像文件 %2 无法继续写入。").arg(reason, path));
    QVERIFY(!openFiles().contains(path));
    QVERIFY(QFileInfo(path).size() <= room);
    const DecodedMedia m = decodeMedia(path);
    QVERIFY2(m.error.isEmpty() && m.container == QLatin1String("video/x-ms-asf"), qPrintable(m.summary()));
    QVERIFY2(m.pictures() >= 25 && m.soundSeconds > 1, qPrintable(m.summary()));
    QVERIFY2(m.lastPicture() < seconds + 0.5, qPrintable(m.summary()));
    QVERIFY2(m.statedSeconds > 0 && qAbs(m.statedSeconds - std::max(m.lastPicture(), m.soundEnd())) < 0.5,
             qPrintable(m.summary()));
  }

  // The microphone's sound service dies mid-recording (killed): the
  // recording stops within seconds, the message says so and names the file,
  // and what was recorded before plays.
  void soundSourceLostMidRecording() {
    PrivatePulse pulse;
    if (!pulse.running()) QSKIP(qPrintable(QStringLiteral("no sound service to lose: ") + pulse.whyNot()));
    qputenv("TARVELON_CAPTURE_TEST_SOURCE", "picture");
    open();
    qputenv("TARVELON_CAPTURE_TEST_SOURCE", "1");
    QCOMPARE(combo("cboAudioDevices")->currentText(), QStringLiteral("Null Input"));
    QElapsedTimer recorded;
    recorded.start();
    clickButton(m_window.get(), "btnStart");
    QCOMPARE(button("btnStart")->text(), QStringLiteral("停止录像"));
    QTest::qWait(2000);
    const double seconds = recorded.elapsed() / 1000.0;
    QElapsedTimer sinceLoss;
    sinceLoss.start();
    pulse.crash();
    QTRY_VERIFY_WITH_TIMEOUT(!gate::shown().isEmpty(), 10000);
    QVERIFY2(sinceLoss.elapsed() < 3000, qPrintable(QString::number(sinceLoss.elapsed())));
    QVERIFY(!m_window->isVisible());

    const QStringList files = filesIn(folder(), QStringLiteral("*.asf"));
    QCOMPARE(files.size(), 1);
    const QString path = QDir(folder()).filePath(files[0]);
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("^连接服务器失败，错误原因：录像已停止：音频设备“Null Input”中断，与设备的连接断开了。"
                                          "已录下的部分保存在录像文件 (.+) 中。（详细信息：Disconnected: .+）$"))
            .match(gate::last().text);
    QVERIFY2(said.hasMatch(), qPrintable(gate::last().text));
    QCOMPARE(said.captured(1), path);
    QVERIFY(!openFiles().contains(path));
    const DecodedMedia m = decodeMedia(path);
    QVERIFY2(m.error.isEmpty() && m.container == QLatin1String("video/x-ms-asf"), qPrintable(m.summary()));
    QVERIFY2(m.pictures() >= (seconds - 0.6) * 25, qPrintable(m.summary()));
    QVERIFY2(m.statedSeconds >= seconds - 0.6, qPrintable(m.summary()));
  }

  // The sound service stops answering (stopped, not ended). Every way out
  // of a recording returns within 2 s while it stays stopped, a recording
  // left running notices it, and opening the window or starting a recording
  // gives up with a message; the window handles events all the while, and
  // what was recorded plays. Once the service goes on again, what was let
  // go comes down by itself and closes the file.
  void stoppedSoundServiceNeverHoldsTheWindow_data() {
    QTest::addColumn<QString>("stoppedBefore");  // "open", "start", or "" (mid-recording)
    QTest::addColumn<QString>("wayOut");         // the recording's way out; "" waits
    QTest::addColumn<QString>("message");        // %1: the recording file
    const QString cutOff = QStringLiteral("连接服务器失败，错误原因：录像文件 %1 未能正常结束：音频设备“Null Input”"
                                          "没有响应。文件无法关闭，录像到此截断。");
    QTest::newRow("停止录像") << "" << "btnStart" << cutOff;
    QTest::newRow("关闭") << "" << "btnclose" << cutOff;
    QTest::newRow("close box") << "" << "close box" << QString();
    QTest::newRow("window freed (the editor's 退出)") << "" << "freed" << QString();
    QTest::newRow("noticed while recording")
        << "" << "" << QStringLiteral("连接服务器失败，错误原因：录像已停止：音频设备“Null Input”没有响应，3 秒没有送来声音。"
                                      "已录下的部分保存在录像文件 %1 中。");
    QTest::newRow("opening the window")
        << "open" << "" << QStringLiteral("连接服务器失败，错误原因：音频设备没有响应，无法列出音频设备，录像将没有声音。"
                                          "请检查设备后重新打开本窗口。");
    QTest::newRow("开始录像") << "start" << ""
                              << QStringLiteral("连接服务器失败，错误原因：录像文件 %1 无法开始录制：音频设备“Null Input”没有响应");
  }
  void stoppedSoundServiceNeverHoldsTheWindow() {
    QFETCH(QString, stoppedBefore);
    QFETCH(QString, wayOut);
    QFETCH(QString, message);
    PrivatePulse pulse;  // resumed and ended however the row ends
    if (!pulse.running()) QSKIP(qPrintable(QStringLiteral("no sound service to stop: ") + pulse.whyNot()));
    EventLoopWatch watch;
    QElapsedTimer took;
    qputenv("TARVELON_CAPTURE_TEST_SOURCE", "picture");
    if (stoppedBefore == QLatin1String("open")) pulse.freeze();
    took.start();
    open();
    const qint64 openTook = took.elapsed();
    qputenv("TARVELON_CAPTURE_TEST_SOURCE", "1");
    if (stoppedBefore == QLatin1String("open")) {
      QVERIFY2(openTook < 2000, qPrintable(QString::number(openTook)));
      QTRY_COMPARE(gate::shown().size(), 1);
      QCOMPARE(gate::last().text, message);
      QVERIFY(m_window->isVisible());
      QCOMPARE(combo("cboAudioDevices")->currentText(), QStringLiteral("请选择..."));
      QVERIFY2(watch.longestPause() < 1500, qPrintable(QString::number(watch.longestPause())));
      return;
    }
    QCOMPARE(combo("cboAudioDevices")->currentText(), QStringLiteral("Null Input"));
    if (stoppedBefore == QLatin1String("start")) {
      pulse.freeze();
      took.restart();
      clickButton(m_window.get(), "btnStart");
      QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
      QCOMPARE(gate::shown().size(), 1);
      const QString path = QRegularExpression(QStringLiteral("录像文件 (\\S+) 无法")).match(gate::last().text).captured(1);
      QVERIFY2(QRegularExpression(QStringLiteral("^\\d{14}张三\\.asf$")).match(QFileInfo(path).fileName()).hasMatch(),
               qPrintable(gate::last().text));
      QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder()).absoluteFilePath());
      QCOMPARE(gate::last().text, message.arg(path));
      QCOMPARE(filesIn(folder(), QStringLiteral("*")), QStringList());  // nothing was recorded
      QVERIFY(!m_window->isVisible());
      QCOMPARE(button("btnStart")->text(), QStringLiteral("开始录像"));
      QVERIFY2(watch.longestPause() < 1500, qPrintable(QString::number(watch.longestPause())));
      return;
    }

    QElapsedTimer recorded;
    recorded.start();
    clickButton(m_window.get(), "btnStart");
    QCOMPARE(button("btnStart")->text(), QStringLiteral("停止录像"));
    QTest::qWait(3000);
    const double seconds = recorded.elapsed() / 1000.0;
    const QStringList files = filesIn(folder(), QStringLiteral("*.asf"));
    QCOMPARE(files.size(), 1);
    const QString path = QDir(folder()).filePath(files[0]);
    watch.restart();
    pulse.freeze();
    took.restart();
    if (wayOut == QLatin1String("btnStart") || wayOut == QLatin1String("btnclose")) {
      clickButton(m_window.get(), wayOut.toLatin1().constData());
    } else if (wayOut == QLatin1String("close box")) {
      m_window->close();
    } else if (wayOut == QLatin1String("freed")) {
      m_window.reset();
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(!gate::shown().isEmpty(), 10000);
    }
    const qint64 wayOutTook = took.elapsed();
    QVERIFY2(wayOutTook < (wayOut.isEmpty() ? 5000 : 2000), qPrintable(QString::number(wayOutTook)));
    if (message.isEmpty()) {
      QTest::qWait(100);
      QCOMPARE(gate::shown().size(), 0);
    } else {
      QCOMPARE(gate::shown().size(), 1);
      QCOMPARE(gate::last().text, message.arg(path));
    }
    if (m_window) {
      QVERIFY(!m_window->isVisible());
      QCOMPARE(button("btnStart")->text(), QStringLiteral("开始录像"));
    }
    QVERIFY2(watch.longestPause() < 1500, qPrintable(QString::number(watch.longestPause())));
    // What was recorded before the service stopped plays, the file still
    // open by the pipeline that waits for the service.
    const DecodedMedia m = decodeMedia(path);
    QVERIFY2(m.error.isEmpty() && m.container == QLatin1String("video/x-ms-asf"), qPrintable(m.summary()));
    QVERIFY2(m.pictures() >= (seconds - 1) * 25, qPrintable(m.summary()));
    QVERIFY2(m.statedSeconds >= seconds - 1, qPrintable(m.summary()));

    pulse.resume();
    QTRY_VERIFY_WITH_TIMEOUT(!openFiles().contains(path), 10000);
  }

  // 开始录像 that fails at once leaves no recording file behind: the sound
  // service refuses the connection (it ended after the devices were listed),
  // or the disk is full. The message says why.
  void failedStartLeavesNoFile_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");  // %1: the recording file
    QTest::newRow("sound service refusing")
        << "refused" << QStringLiteral("连接服务器失败，错误原因：录像文件 %1 无法开始录制：音频设备“Null Input”");
    QTest::newRow("full disk") << "full"
                               << QStringLiteral("连接服务器失败，错误原因：录像已停止：磁盘空间不足，录像文件 %1 "
                                                 "无法写入，没有录下任何内容。");
  }
  void failedStartLeavesNoFile() {
    QFETCH(QString, failure);
    QFETCH(QString, message);
    std::unique_ptr<PrivatePulse> pulse;
    std::unique_ptr<SmallDisk> disk;
    if (failure == QLatin1String("refused")) {
      pulse = std::make_unique<PrivatePulse>();
      if (!pulse->running()) QSKIP(qPrintable(QStringLiteral("no sound service to end: ") + pulse->whyNot()));
      qputenv("TARVELON_CAPTURE_TEST_SOURCE", "picture");
    } else {
      disk = std::make_unique<SmallDisk>(folder(), 64 * 1024);
      if (!disk->mounted()) QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk->whyNot()));
      QVERIFY(disk->leaveFree(0));
    }
    open();
    qputenv("TARVELON_CAPTURE_TEST_SOURCE", "1");
    if (pulse) {
      QCOMPARE(combo("cboAudioDevices")->currentText(), QStringLiteral("Null Input"));
      pulse->crash();
    }
    clickButton(m_window.get(), "btnStart");
    QTRY_VERIFY_WITH_TIMEOUT(!gate::shown().isEmpty(), 10000);
    QTRY_VERIFY(!m_window->isVisible());
    QCOMPARE(gate::shown().size(), 1);
    const QString path = QRegularExpression(QStringLiteral("录像文件 (\\S+) 无法")).match(gate::last().text).captured(1);
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder()).absoluteFilePath());
    QVERIFY2(gate::last().text.startsWith(message.arg(path)), qPrintable(gate::last().text));
    QCOMPARE(filesIn(folder(), QStringLiteral("*")), QStringList());
    QCOMPARE(button("btnStart")->text(), QStringLiteral("开始录像"));
  }

  // Clicking 预览 and 开始录像 on and off again and again gives back every
  // descriptor and the memory each use took.
  void repeatedUseGivesBackWhatItTakes() {
    open();
    auto use = [&](const char *name, int times) {
      for (int i = 0; i < times; ++i) {
        clickButton(m_window.get(), name);
        QTRY_VERIFY(view()->hasFrame());
        clickButton(m_window.get(), name);
      }
    };
    use("btnView", 2);  // what every later use shares (plug-ins, threads)
    use("btnStart", 2);
    const qsizetype descriptors = openFiles().size();
    malloc_trim(0);
    const long residentKb = ProcessStatusKb("VmRSS");
    use("btnView", 20);
    use("btnStart", 10);
    QCOMPARE(gate::shown().size(), 0);
    QCOMPARE(filesIn(folder(), QStringLiteral("*.asf")).size(), 12);
    QCOMPARE(openFiles().size(), descriptors);
    malloc_trim(0);
    const long grownKb = ProcessStatusKb("VmRSS") - residentKb;
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer holds freed memory back in quarantine.
    QVERIFY2(grownKb < 4 * 1024, qPrintable(QStringLiteral("%1 kB more after 30 uses").arg(grownKb)));
#else
    Q_UNUSED(grownKb);
#endif
  }

  // A snapshot onto a full disk leaves no picture file behind, and says
  // nothing (the window shows no message for a snapshot refused).
  void snapshotOntoAFullDiskLeavesNothing() {
    SmallDisk disk(folder(), 16 * 1024);
    if (!disk.mounted()) QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.whyNot()));
    open();
    clickButton(m_window.get(), "btnView");
    QTRY_VERIFY(view()->hasFrame());
    clickButton(m_window.get(), "btnJT");
    QCOMPARE(gate::shown().size(), 0);
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
  }

  // While the window lags behind (its thread busy for two seconds at 25
  // pictures a second of 1.2 MB each), it holds the newest picture only, and
  // shows pictures again once it catches up.
  void lateWindowHoldsOnlyTheNewestPicture() {
    open();
    clickButton(m_window.get(), "btnView");
    QTRY_VERIFY(view()->hasFrame());
    QTest::qWait(500);
    const qint64 before = ProcessStatusKb("VmRSS") * 1024;
    QThread::msleep(2000);
    const qint64 grown = ProcessStatusKb("VmRSS") * 1024 - before;
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer holds freed memory back in quarantine: there the
    // growth says nothing about what the window keeps.
    QVERIFY2(grown < 16 * 1024 * 1024, qPrintable(QString::number(grown)));
#else
    Q_UNUSED(grown);
#endif
    PaintCounter painted(view());
    QTest::qWait(1000);
    QVERIFY2(painted.clock.perSecond().value(0) >= 10, qPrintable(QString::number(painted.clock.perSecond().value(0))));
  }

  // The preview that ran before a recording cannot go on after it (the
  // camera chosen meanwhile does not exist): said, and the caption does not
  // claim a preview.
  void previewThatCannotResumeIsReported() {
    open();
    clickButton(m_window.get(), "btnView");
    QElapsedTimer recorded;
    recorded.start();
    clickButton(m_window.get(), "btnStart");
    QTest::qWait(1500);
    combo("cboVideoDevices")->setEditText(QStringLiteral("无此摄像头"));
    clickButton(m_window.get(), "btnStart");
    const double seconds = recorded.elapsed() / 1000.0;
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text,
             QStringLiteral("连接服务器失败，错误原因：录像已停止，但预览无法重新开始：没有找到摄像头（视频设备），"
                            "请连接摄像头后重新打开本窗口"));
    QCOMPARE(button("btnView")->text(), QStringLiteral("预览"));
    QCOMPARE(button("btnStart")->text(), QStringLiteral("开始录像"));
    QVERIFY(!button("btnJT")->isEnabled());
    const QStringList files = filesIn(folder(), QStringLiteral("*.asf"));
    QCOMPARE(files.size(), 1);
    const QString fault = recordingFault(decodeMedia(QDir(folder()).filePath(files[0])), seconds, 25);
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

  // With the file creation mask the program runs with, the recording, the
  // snapshot and the folder the window makes for them are the owner's only:
  // they show the people interviewed.
  void recordingAndSnapshotAreOwnerOnly() {
    KeepFilesPrivate();
    open();
    clickButton(m_window.get(), "btnStart");
    QTRY_VERIFY(view()->hasFrame());
    clickButton(m_window.get(), "btnJT");
    QCOMPARE(gate::last().text, QStringLiteral("截图成功"));
    QTest::qWait(1000);
    clickButton(m_window.get(), "btnStart");
    QCOMPARE(button("btnStart")->text(), QStringLiteral("开始录像"));
    QCOMPARE(fileMode(folder()), 0700);
    const QStringList files = filesIn(folder(), QStringLiteral("*张三.*"));
    QCOMPARE(files.size(), 2);
    for (const QString &file : files) QCOMPARE(fileMode(QDir(folder()).filePath(file)), 0600);
    QCOMPARE(filesIn(folder(), QStringLiteral("*.asf")).size(), 1);
    QCOMPARE(filesIn(folder(), QStringLiteral("*.jpg")).size(), 1);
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
