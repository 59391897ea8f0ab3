// GStreamer capture with the generated test picture and tone: recordings are
// ASF files decoded back to every picture and the whole sound, snapshots are
// JPEG pictures, and a capture that goes away mid-recording still leaves a
// complete file.
#include "platform/video/GstCapture.h"
#include "support/DecodedMedia.h"
#include "support/FrameClock.h"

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
    GstCapture capture;
    FrameClock shown;
    capture.setFrameSink([&](const QImage &) { shown.tick(); });
    capture.setOverlayText(QStringLiteral("张三"));
    const QString path = m_dir.filePath(QStringLiteral("20261212150000张三-%1.asf").arg(milliseconds));
    QString error;
    QVERIFY2(capture.startPreview(&error), qPrintable(error));
    QTest::qWait(300);
    QElapsedTimer length;
    length.start();
    QVERIFY2(capture.startRecording(path, &error), qPrintable(error));
    shown.restart();
    QVERIFY(capture.recording());
    QTest::qWait(milliseconds);
    const QVector<int> perSecond = shown.perSecond();
    QVERIFY2(capture.stopRecording(&error), qPrintable(error));
    const double seconds = length.elapsed() / 1000.0;
    QVERIFY(!capture.recording());
    QVERIFY(capture.previewing());

    const DecodedMedia m = decodeMedia(path);
    const QString why = m.summary() + QStringLiteral("; recorded for %1 s").arg(seconds);
    qInfo("%s", qPrintable(why));
    QVERIFY2(m.error.isEmpty(), qPrintable(why));
    QVERIFY2(m.container == QLatin1String("video/x-ms-asf"), qPrintable(why));
    QVERIFY2(m.pictureWidth == 640 && m.pictureHeight == 480, qPrintable(why));
    QVERIFY2(m.pictures() >= (seconds - 0.6) * 25 && m.pictures() <= (seconds + 0.2) * 25, qPrintable(why));
    QVERIFY2(m.firstPicture() >= 0 && m.firstPicture() < 0.5, qPrintable(why));
    QVERIFY2(m.soundStart >= 0 && m.soundStart < 0.5, qPrintable(why));
    QVERIFY2(qAbs(m.soundSeconds - seconds) < 0.6, qPrintable(why));
    QVERIFY2(qAbs(m.lastPicture() - m.soundEnd()) < 0.5, qPrintable(why));
    QVERIFY2(m.soundPeak > 0.05, qPrintable(why));  // the test tone, not silence
    for (int second = 0; second < perSecond.size(); ++second)
      QVERIFY2(perSecond[second] >= 20, qPrintable(QStringLiteral("second %1 showed %2 pictures")
                                                        .arg(second)
                                                        .arg(perSecond[second])));
    QCOMPARE(perSecond.size(), milliseconds / 1000);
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
      QTest::qWait(2000);
    }
    const DecodedMedia m = decodeMedia(path);
    QVERIFY2(m.error.isEmpty() && m.pictures() >= 25 && m.soundSeconds > 1, qPrintable(m.summary()));
    QVERIFY2(qAbs(m.lastPicture() - m.soundEnd()) < 0.5, qPrintable(m.summary()));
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
