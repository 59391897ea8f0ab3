// GStreamer capture with the generated test picture and tone: recordings are
// ASF files decoded back to every picture and the whole sound, snapshots are
// JPEG pictures, and a capture that goes away mid-recording still leaves a
// complete file.
#include "platform/video/AsfCompletion.h"
#include "platform/video/DeviceChoice.h"
#include "platform/video/GstCapture.h"
#include "support/DecodedMedia.h"
#include "support/FrameClock.h"
#include "support/OpenFiles.h"
#include "support/PrivatePulse.h"
#include "support/ProcessMemory.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <future>
#include <mutex>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace video;

namespace {

// The right edge of white in the band where the overlay writes: the test
// picture's white bar ends at x = 90, the overlay's white text reaches further.
int overlayRightEdge(const QString &name) {
  // What the pictures are handed to outlives the capture that hands them.
  std::mutex mutex;
  QImage frame;
  GstCapture capture;
  capture.setFrameSink([&](const QImage &f) {
    std::lock_guard<std::mutex> lock(mutex);
    frame = f;
  });
  capture.setOverlayText(name);
  if (!capture.startPreview(nullptr)) return -2;
  QTest::qWait(600);
  capture.stopPreview();
  int edge = -1;
  for (int y = 10; y < 60 && y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x)
      if (qGray(frame.pixel(x, y)) > 245) edge = std::max(edge, x);
  return edge;
}

// A capture of the generated picture and of the sound devices of the sound
// service this process talks to (a test's own).
std::unique_ptr<GstCapture> captureWithRealSound() {
  qputenv("TARVELON_CAPTURE_TEST_SOURCE", "picture");
  auto capture = std::make_unique<GstCapture>();
  qputenv("TARVELON_CAPTURE_TEST_SOURCE", "1");
  return capture;
}

} // namespace


class TestVideo : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
    // glibc gives threads arenas of their own, each keeping pages for its
    // next use: with one, the resident size shows what the program holds.
    mallopt(M_ARENA_MAX, 1);
    qputenv("TARVELON_CAPTURE_TEST_SOURCE", "1");
    QVERIFY(m_dir.isValid());
  }

  void testSourceIsTheOnlyDevice() {
    GstCapture capture;
    QCOMPARE(capture.videoDevice(), 0);  // current before the lists were asked for
    QCOMPARE(capture.audioDevice(), 0);
    QCOMPARE(capture.videoDevices().size(), 1);
    QCOMPARE(capture.audioDevices().size(), 1);
    QVERIFY(capture.controls().empty());  // a generated picture has no camera controls
  }

  // Recordings of different lengths decoded to the end: every picture of the
  // test source's 25 a second from the start to the stop, the sound as long
  // as the picture and in step with it, and the picture handed to the window
  // all the while at the source's rate.
  void recordingHoldsTheWholeInterview_data() {
    QTest::addColumn<int>("milliseconds");
    QTest::newRow("2 s") << 2000;
    QTest::newRow("5 s") << 5000;
  }
  void recordingHoldsTheWholeInterview() {
    QFETCH(int, milliseconds);
    FrameClock shown;  // outlives the capture that ticks it
    GstCapture capture;
    capture.setFrameSink([&](const QImage &) { shown.tick(); });
    capture.setOverlayText(QStringLiteral("张三"));
    const QString path = m_dir.filePath(QStringLiteral("20261212150000张三-%1.asf").arg(milliseconds));
    QString error;
    QVERIFY2(capture.startPreview(&error), qPrintable(error));
    QTest::qWait(300);
    // The file holds what came between the start's return and the call to
    // stop; a start slowed by a busy machine shifts both ends alike.
    QElapsedTimer startTook;
    startTook.start();
    QVERIFY2(capture.startRecording(path, &error), qPrintable(error));
    QVERIFY2(startTook.elapsed() < 2000, qPrintable(QString::number(startTook.elapsed())));
    QElapsedTimer length;
    length.start();
    shown.restart();
    QVERIFY(capture.recording());
    QTest::qWait(milliseconds);
    const QVector<int> perSecond = shown.perSecond();
    const double seconds = length.elapsed() / 1000.0;
    QElapsedTimer stopTook;
    stopTook.start();
    QVERIFY2(capture.stopRecording(&error), qPrintable(error));
    QVERIFY2(stopTook.elapsed() < 2000, qPrintable(QString::number(stopTook.elapsed())));
    QVERIFY(!capture.recording());
    QVERIFY(capture.previewing());

    const DecodedMedia m = decodeMedia(path);
    const QString fault = recordingFault(m, seconds, 25);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(QSize(m.pictureWidth, m.pictureHeight), QSize(640, 480));
    for (int second = 0; second < perSecond.size(); ++second)
      QVERIFY2(perSecond[second] >= 20, qPrintable(QStringLiteral("second %1 showed %2 pictures")
                                                        .arg(second)
                                                        .arg(perSecond[second])));
    QCOMPARE(perSecond.size(), milliseconds / 1000);
  }

  void snapshotIsAJpegPicture() {
    QImage lastFrame;  // outlives the capture that fills it
    GstCapture capture;
    capture.setFrameSink([&](const QImage &f) { lastFrame = f; });  // read after the stop below
    QString error;
    QVERIFY2(capture.startPreview(&error), qPrintable(error));
    QTest::qWait(500);
    const QString path = m_dir.filePath(QStringLiteral("shot.jpg"));
    QVERIFY2(capture.snapshot(path, &error), qPrintable(error));
    capture.stopPreview();
    QVERIFY(!capture.previewing());
    QVERIFY(!lastFrame.isNull());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(3) == QByteArray("\xFF\xD8\xFF"));  // JPEG start of image
    const QImage picture(path);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), lastFrame.size());
  }

  // The name goes over the picture as typed, before the running clock, also
  // when it holds characters that mean something in markup.
  void overlayShowsTheNameAsTyped_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("Chinese") << QStringLiteral("张三");
    QTest::newRow("ampersand") << QStringLiteral("张&三");
    QTest::newRow("angle brackets") << QStringLiteral("<王五>");
  }
  void overlayShowsTheNameAsTyped() {
    QFETCH(QString, name);
    const int clockOnly = overlayRightEdge(QString());
    QVERIFY2(clockOnly > 150, qPrintable(QString::number(clockOnly)));  // "yyyy/MM/dd HH:mm:ss"
    const int withName = overlayRightEdge(name);
    QVERIFY2(withName > clockOnly + 20, qPrintable(QStringLiteral("%1 / %2").arg(withName).arg(clockOnly)));
  }

  // What typical cameras offer, and the mode asked for.
  void cameraModeSuitsTheEncoder_data() {
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("640x480 among larger raw modes")
        << "video/x-raw,format=YUY2,width=1920,height=1080,framerate=5/1; "
           "video/x-raw,format=YUY2,width=1280,height=720,framerate=10/1; "
           "video/x-raw,format=YUY2,width=640,height=480,framerate={ 30/1, 15/1 }; "
           "video/x-raw,format=YUY2,width=320,height=240,framerate=30/1; "
           "image/jpeg,width=1920,height=1080,framerate=30/1"
        << "video/x-raw,width=640,height=480,framerate=30/1";
    QTest::newRow("raw before JPEG at the same size")
        << "image/jpeg,width=640,height=480,framerate=30/1; video/x-raw,format=YUY2,width=640,height=480,framerate=30/1"
        << "video/x-raw,width=640,height=480,framerate=30/1";
    QTest::newRow("JPEG only") << "image/jpeg,width=1280,height=720,framerate=30/1; image/jpeg,width=640,height=480,framerate=30/1"
                               << "image/jpeg,width=640,height=480,framerate=30/1";
    QTest::newRow("largest below 640x480")
        << "video/x-raw,width=160,height=120,framerate=30/1; video/x-raw,width=352,height=288,framerate=30/1; "
           "video/x-raw,width=1280,height=1024,framerate=7/1"
        << "video/x-raw,width=352,height=288,framerate=30/1";
    QTest::newRow("smallest above when none is below")
        << "video/x-raw,width=1920,height=1080,framerate=30/1; video/x-raw,width=1280,height=720,framerate=30/1"
        << "video/x-raw,width=1280,height=720,framerate=30/1";
    QTest::newRow("a PAL camera keeps its 25") << "video/x-raw,width=720,height=576,framerate={ 25/1, 12/1 }; "
                                                  "video/x-raw,width=640,height=480,framerate={ 25/1, 12/1 }"
                                               << "video/x-raw,width=640,height=480,framerate=25/1";
    QTest::newRow("ranges") << "video/x-raw,format=I420,width=[ 16, 4096 ],height=[ 16, 2160 ],framerate=[ 1/1, 60/1 ]"
                            << "video/x-raw,width=640,height=480,framerate=30/1";
    QTest::newRow("nothing usable") << "audio/x-raw,rate=48000" << "";
  }
  void cameraModeSuitsTheEncoder() {
    QFETCH(QString, offered);
    QFETCH(QString, chosen);
    QCOMPARE(cameraMode(offered), chosen);
  }

  void soundSourceIsTheMicrophone_data() {
    QTest::addColumn<QVector<int>>("sources");  // 1 default, 2 monitor, 3 both
    QTest::addColumn<int>("chosen");
    QTest::newRow("monitor listed first, microphone default") << QVector<int>{2, 1} << 1;
    QTest::newRow("default in the middle") << QVector<int>{2, 0, 1, 0} << 2;
    QTest::newRow("monitor marked default") << QVector<int>{3, 0} << 1;
    QTest::newRow("nothing marked") << QVector<int>{2, 0, 0} << 1;
    QTest::newRow("only monitors") << QVector<int>{2, 2} << 0;
    QTest::newRow("none") << QVector<int>{} << -1;
  }
  void soundSourceIsTheMicrophone() {
    QFETCH(QVector<int>, sources);
    QFETCH(int, chosen);
    std::vector<SoundSource> list;
    for (int flags : sources) list.push_back({(flags & 1) != 0, (flags & 2) != 0});
    QCOMPARE(preferredSoundSource(list), chosen);
  }

  // A sound service as on a desktop: the speakers' monitor is listed before
  // the microphone, which is the system's default. The list shows both and
  // starts on the microphone.
  void soundDeviceListStartsOnTheDefaultMicrophone() {
    PrivatePulse pulse;
    if (!pulse.running()) QSKIP(qPrintable(QStringLiteral("no sound service to list: ") + pulse.whyNot()));
    qunsetenv("TARVELON_CAPTURE_TEST_SOURCE");
    GstCapture capture;
    const QStringList devices = capture.audioDevices();
    qputenv("TARVELON_CAPTURE_TEST_SOURCE", "1");
    QCOMPARE(devices, QStringList({"Monitor of Null Output", "Null Input"}));
    QCOMPARE(capture.audioDevice(), 1);
  }

  void snapshotWithoutPictureFails() {
    GstCapture capture;
    QString error;
    QVERIFY(!capture.snapshot(m_dir.filePath(QStringLiteral("none.jpg")), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.jpg"))));
  }

  void goingAwayWhileRecordingFinishesTheFile() {
    const QString path = m_dir.filePath(QStringLiteral("closing.asf"));
    {
      GstCapture capture;
      QVERIFY(capture.startPreview(nullptr));
      QVERIFY(capture.startRecording(path, nullptr));
      QTest::qWait(2000);
    }
    const DecodedMedia m = decodeMedia(path);
    QVERIFY2(m.error.isEmpty() && m.pictures() >= 25 && m.soundSeconds > 1, qPrintable(m.summary()));
    QVERIFY2(qAbs(m.lastPicture() - m.soundEnd()) < 0.5, qPrintable(m.summary()));
  }

  // Completing a cut-off recording touches nothing else: a finished
  // recording, a file that is no recording, an empty file and a special file
  // stay byte for byte as they were. A named pipe stands for the special
  // file: what it holds is gone once read, and what is written into it
  // shows, as neither does with a device such as /dev/full.
  void completionLeavesOtherFilesAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("plays");
    QTest::newRow("finished recording") << "finished" << true;
    QTest::newRow("text file") << "text" << false;
    QTest::newRow("empty file") << "empty" << false;
    QTest::newRow("named pipe") << "pipe" << false;
  }
  void completionLeavesOtherFilesAlone() {
    QFETCH(QString, kind);
    QFETCH(bool, plays);
    const QString path = m_dir.filePath(kind + QStringLiteral(".asf"));
    const QByteArray text(8192, 'x');
    int pipe = -1;  // held open, so that the pipe keeps what it holds
    const auto closePipe = qScopeGuard([&] {
      if (pipe >= 0) ::close(pipe);
    });
    if (kind == QLatin1String("finished")) {
      GstCapture capture;
      QVERIFY(capture.startRecording(path, nullptr));
      QTest::qWait(1000);
      QVERIFY(capture.stopRecording(nullptr));
    } else if (kind == QLatin1String("pipe")) {
      QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
      pipe = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
      QVERIFY(pipe >= 0);
      QCOMPARE(::write(pipe, text.constData(), size_t(text.size())), ssize_t(text.size()));
    } else {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      if (kind == QLatin1String("text")) file.write(text);
    }
    // What a reader gets: the file from its start, or all the pipe holds.
    auto contents = [&] {
      if (pipe >= 0) {
        QByteArray held;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipe, buffer, sizeof buffer)) > 0;) held.append(buffer, n);
        return held;
      }
      QFile file(path);
      return file.open(QIODevice::ReadOnly) ? file.read(1 << 20) : QByteArray();
    };
    const QByteArray before = pipe >= 0 ? text : contents();
    const qint64 size = QFileInfo(path).size();
    // Answered at once: a completion waiting for more of the pipe would wait
    // for ever. Such a wait is ended by feeding the pipe, after it failed.
    std::future<bool> completion = std::async(std::launch::async, [&path] { return completeInterruptedAsf(path); });
    if (completion.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      const QByteArray more(65536, 'y');
      while (completion.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        if (pipe >= 0 && ::write(pipe, more.constData(), size_t(more.size())) < 0 && errno != EAGAIN) break;
      QFAIL("the completion did not answer within 10 s");
    }
    QCOMPARE(completion.get(), plays);
    QCOMPARE(contents(), before);
    QCOMPARE(QFileInfo(path).size(), size);
  }

  // Only a recording that got nothing counts as such, and only such a file
  // is removed after a failure: an empty file, or the start of a real
  // recording's header, or its whole header with no packet after it; never
  // a recording that holds a packet, a file of another kind, a special file.
  void nothingRecordedIsToldApart_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("nothing");
    QTest::newRow("empty file") << "empty" << true;
    QTest::newRow("header cut off") << "cut header" << true;
    QTest::newRow("header, no packet") << "header" << true;
    QTest::newRow("header and one packet") << "packet" << false;
    QTest::newRow("finished recording") << "finished" << false;
    QTest::newRow("text file") << "text" << false;
    QTest::newRow("named pipe") << "pipe" << false;
    QTest::newRow("no file") << "missing" << false;
  }
  void nothingRecordedIsToldApart() {
    QFETCH(QString, kind);
    QFETCH(bool, nothing);
    const QString recording = m_dir.filePath(QStringLiteral("whole.asf"));
    if (!QFileInfo::exists(recording)) {
      GstCapture capture;
      QVERIFY(capture.startRecording(recording, nullptr));
      QTest::qWait(1000);
      QVERIFY(capture.stopRecording(nullptr));
    }
    QFile whole(recording);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const quint64 headerSize = qFromLittleEndian<quint64>(bytes.constData() + 16);
    const qint64 packetSize = 4800;  // the muxer's default
    QVERIFY(bytes.size() > qint64(headerSize) + 50 + packetSize);
    const QString path = m_dir.filePath(kind + QStringLiteral("-told.asf"));
    if (kind == QLatin1String("pipe")) {
      QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (kind != QLatin1String("missing")) {
      const QMap<QString, QByteArray> contents{
          {QStringLiteral("empty"), QByteArray()},
          {QStringLiteral("cut header"), bytes.left(20)},
          {QStringLiteral("header"), bytes.left(qsizetype(headerSize) + 50)},
          {QStringLiteral("packet"), bytes.left(qsizetype(headerSize) + 50 + packetSize)},
          {QStringLiteral("finished"), bytes},
          {QStringLiteral("text"), QByteArray(100, 'x')}};
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QCOMPARE(file.write(contents.value(kind)), qint64(contents.value(kind).size()));
    }
    QCOMPARE(recordedNothing(path), nothing);
  }

  void recordingThatCannotStartLeavesThePreviewRunning() {
    GstCapture capture;
    QVERIFY(capture.startPreview(nullptr));
    QString error;
    QVERIFY(!capture.startRecording(QStringLiteral("/nonexistent-folder/x.asf"), &error));
    QVERIFY(error.contains(QLatin1String("/nonexistent-folder/x.asf")));
    QVERIFY(!capture.recording());
    QVERIFY(capture.previewing());
  }

  // The sound service stops answering (stopped, not ended) mid-recording.
  // Stopping the recording, or the capture going away, returns within 2 s
  // while the service stays stopped; the stop says the file was cut off and
  // names it, and what was recorded before plays. Once the service goes on
  // or is killed, what was let go comes down by itself and closes the file.
  void stalledSoundServiceDoesNotHoldTheStop_data() {
    QTest::addColumn<bool>("captureGoesAway");
    QTest::addColumn<bool>("serviceKilled");
    QTest::newRow("stop, service goes on") << false << false;
    QTest::newRow("stop, service killed") << false << true;
    QTest::newRow("capture goes away, service goes on") << true << false;
  }
  void stalledSoundServiceDoesNotHoldTheStop() {
    QFETCH(bool, captureGoesAway);
    QFETCH(bool, serviceKilled);
    PrivatePulse pulse;
    if (!pulse.running()) QSKIP(qPrintable(QStringLiteral("no sound service to stop: ") + pulse.whyNot()));
    auto capture = captureWithRealSound();
    QCOMPARE(capture->audioDevices().value(capture->audioDevice()), QStringLiteral("Null Input"));
    const QString path = m_dir.filePath(QStringLiteral("stalled-%1.asf").arg(QTest::currentDataTag()));
    QString error;
    QElapsedTimer recorded;
    recorded.start();
    QVERIFY2(capture->startRecording(path, &error), qPrintable(error));
    QTest::qWait(3000);
    const double seconds = recorded.elapsed() / 1000.0;
    pulse.freeze();
    QElapsedTimer took;
    took.start();
    if (captureGoesAway) {
      capture.reset();
    } else {
      QVERIFY(!capture->stopRecording(&error));
      QCOMPARE(error, QStringLiteral("录像文件 %1 未能正常结束：音频设备“Null Input”没有响应。文件无法关闭，录像到此截断。")
                          .arg(path));
      QVERIFY(!capture->recording());
    }
    QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
    const DecodedMedia m = decodeMedia(path);
    QVERIFY2(m.error.isEmpty() && m.pictures() >= (seconds - 1) * 25, qPrintable(m.summary()));
    QVERIFY2(m.statedSeconds >= seconds - 1, qPrintable(m.summary()));
    if (serviceKilled)
      pulse.crash();
    else
      pulse.resume();
    QTRY_VERIFY_WITH_TIMEOUT(!openFiles().contains(path), 10000);
    capture.reset();
  }

  // The sound service stops answering for a while during a recording, for
  // less than the limit after which the recording stops. No picture is lost:
  // the file runs as long as the recording, picture after picture, the
  // sound's gaps are filled and the sound stays in step with the picture.
  void shortSoundStallsCostNoPicture_data() {
    QTest::addColumn<int>("stalls");
    QTest::addColumn<int>("stallMs");
    QTest::newRow("three stalls of 1.5 s") << 3 << 1500;
    QTest::newRow("one stall of 2.5 s") << 1 << 2500;
  }
  void shortSoundStallsCostNoPicture() {
    QFETCH(int, stalls);
    QFETCH(int, stallMs);
    PrivatePulse pulse;
    if (!pulse.running()) QSKIP(qPrintable(QStringLiteral("no sound service to stop: ") + pulse.whyNot()));
    QStringList reported;  // outlives the capture that reports
    std::mutex mutex;
    const auto capture = captureWithRealSound();
    QCOMPARE(capture->audioDevices().value(capture->audioDevice()), QStringLiteral("Null Input"));
    capture->setErrorSink([&](const QString &error) {
      std::lock_guard<std::mutex> lock(mutex);
      reported << error;
    });
    const QString path = m_dir.filePath(QStringLiteral("stalls-%1.asf").arg(QTest::currentDataTag()));
    QString error;
    QVERIFY2(capture->startRecording(path, &error), qPrintable(error));
    QElapsedTimer recorded;
    recorded.start();
    QTest::qWait(1000);
    for (int stall = 0; stall < stalls; ++stall) {
      pulse.freeze();
      QTest::qWait(stallMs);
      pulse.resume();
      QTest::qWait(1500);
    }
    const double seconds = recorded.elapsed() / 1000.0;
    QVERIFY2(capture->stopRecording(&error), qPrintable(error));
    {
      std::lock_guard<std::mutex> lock(mutex);
      QVERIFY2(reported.isEmpty(), qPrintable(reported.join('\n')));
    }
    const DecodedMedia m = decodeMedia(path);
    QVERIFY2(m.error.isEmpty(), qPrintable(m.summary()));
    QVERIFY2(m.pictures() >= 0.97 * seconds * 25, qPrintable(m.summary()));
    QVERIFY2(qAbs(m.statedSeconds - seconds) < 0.6, qPrintable(m.summary()));
    QVERIFY2(qAbs(m.lastPicture() - seconds) < 0.6, qPrintable(m.summary()));
    double longestGap = 0;
    for (int i = 1; i < m.pictures(); ++i) longestGap = std::max(longestGap, m.pictureTimes[i] - m.pictureTimes[i - 1]);
    QVERIFY2(longestGap < 0.2, qPrintable(QStringLiteral("%1 s without a picture; ").arg(longestGap) + m.summary()));
    QVERIFY2(m.soundStart >= 0 && m.soundStart < 0.3, qPrintable(m.summary()));
    QVERIFY2(qAbs(m.soundSeconds - seconds) < 0.6, qPrintable(m.summary()));
    QVERIFY2(qAbs(m.lastPicture() - m.soundEnd()) < 0.3, qPrintable(m.summary()));
  }

  // Starting and stopping again and again gives back every descriptor and
  // the memory each use took; so do starts and stops that a stalled sound
  // service held, once it answers again.
  void startAndStopGiveBackWhatTheyTake_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("times");
    QTest::newRow("preview") << "preview" << 30;
    QTest::newRow("recording") << "recording" << 20;
    QTest::newRow("recording start held by the sound service") << "stalled start" << 3;
    QTest::newRow("recording stop held by the sound service") << "stalled stop" << 3;
  }
  void startAndStopGiveBackWhatTheyTake() {
    QFETCH(QString, what);
    QFETCH(int, times);
    const bool stalled = what.startsWith(QLatin1String("stalled"));
    std::unique_ptr<PrivatePulse> pulse;
    if (stalled) {
      pulse = std::make_unique<PrivatePulse>();
      if (!pulse->running()) QSKIP(qPrintable(QStringLiteral("no sound service to stop: ") + pulse->whyNot()));
    }
    const auto capture = stalled ? captureWithRealSound() : std::make_unique<GstCapture>();
    if (stalled) QCOMPARE(capture->audioDevices().value(capture->audioDevice()), QStringLiteral("Null Input"));
    const QString path = m_dir.filePath(QStringLiteral("again.asf"));
    auto use = [&] {
      QString error;
      const qsizetype before = openFiles().size();
      if (what == QLatin1String("preview")) {
        QVERIFY2(capture->startPreview(&error), qPrintable(error));
        QTest::qWait(100);
        capture->stopPreview();
      } else if (what == QLatin1String("recording")) {
        QVERIFY2(capture->startRecording(path, &error), qPrintable(error));
        QTest::qWait(200);
        QVERIFY2(capture->stopRecording(&error), qPrintable(error));
      } else if (what == QLatin1String("stalled start")) {
        pulse->freeze();
        QVERIFY(!capture->startRecording(path, &error));
        pulse->resume();
      } else {
        QVERIFY2(capture->startRecording(path, &error), qPrintable(error));
        QTest::qWait(300);
        pulse->freeze();
        capture->stopRecording(&error);  // finished or cut off, as the stall allows
        pulse->resume();
      }
      QVERIFY(!capture->previewing() && !capture->recording());
      // What was let go comes down once the service answers again.
      QTRY_VERIFY2_WITH_TIMEOUT(
          openFiles().size() <= before,
          qPrintable(QStringLiteral("%1 descriptors open after a use, %2 before").arg(openFiles().size()).arg(before)),
          10000);
    };
    // The first uses load what every later one shares (plug-ins, threads).
    for (int i = 0; i < 2; ++i) {
      use();
      if (QTest::currentTestFailed()) return;
    }
    const qsizetype descriptors = openFiles().size();
    malloc_trim(0);
    const long residentKb = ProcessStatusKb("VmRSS");
    for (int i = 0; i < times; ++i) {
      use();
      if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(openFiles().size(), descriptors);
    malloc_trim(0);
    const long grownKb = ProcessStatusKb("VmRSS") - residentKb;
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer holds freed memory back in quarantine.
    QVERIFY2(grownKb < 4 * 1024, qPrintable(QStringLiteral("%1 kB more after %2 uses").arg(grownKb).arg(times)));
#else
    Q_UNUSED(grownKb);
#endif
  }

  void noCameraIsReportedNotCrashed() {
    GstCapture capture;
    capture.setVideoDevice(-1);
    QString error;
    QVERIFY(!capture.startPreview(&error));
    QVERIFY(error.contains(QStringLiteral("摄像头")));
    QVERIFY(!capture.previewing());
    QVERIFY(!capture.startRecording(m_dir.filePath(QStringLiteral("no.asf")), &error));
    QVERIFY(!capture.recording());
  }
};

QTEST_GUILESS_MAIN(TestVideo)
#include "tst_video.moc"
