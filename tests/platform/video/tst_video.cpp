// GStreamer capture with the generated test picture and tone: recordings are
// ASF files with one picture and one sound stream that GStreamer reads back,
// snapshots are JPEG pictures, and a capture that goes away mid-recording
// still leaves a complete file.
#include "platform/video/GstCapture.h"
#include "support/MediaStreams.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace video;


class TestVideo : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

private slots:
  void initTestCase() {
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

  void recordingIsAnAsfWithPictureAndSound() {
    GstCapture capture;
    capture.setOverlayText(QStringLiteral("张三"));
    const QString path = m_dir.filePath(QStringLiteral("20261212150000张三.asf"));
    QString error;
    QVERIFY2(capture.startRecording(path, &error), qPrintable(error));
    QVERIFY(capture.recording());
    QTest::qWait(2000);
    QVERIFY2(capture.stopRecording(&error), qPrintable(error));
    QVERIFY(!capture.recording());

    const MediaStreams d = discoverMedia(path);
    QVERIFY2(d.container.contains(QLatin1String("ASF")), qPrintable(d.report));
    QCOMPARE(d.streams, QStringList({"audio", "video"}));
    QVERIFY2(d.seconds > 1.5 && d.seconds < 5, qPrintable(d.report));
  }

  void snapshotIsAJpegPicture() {
    GstCapture capture;
    QImage lastFrame;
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
      QTest::qWait(1200);
    }
    const MediaStreams d = discoverMedia(path);
    QCOMPARE(d.streams, QStringList({"audio", "video"}));
    QVERIFY2(d.seconds > 0.5, qPrintable(d.report));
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
