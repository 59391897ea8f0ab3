// Recording benchmark: the camera window records the generated test picture
// (640x480, 25 a second) and tone for a minute with the preview on, as in an
// interview; then the file is decoded to the end. Prints each figure beside
// its target. Run by hand:
//   build/tests/bench_recording [seconds]
#include "platform/gui/MessageGate.h"
#include "support/BenchFigure.h"
#include "support/DecodedMedia.h"
#include "support/gui/PaintCounter.h"
#include "support/TestFolder.h"
#include "support/gui/GuiDriver.h"
#include "transcript/camera/VideoGrabbeCamcaer.h"
#include "transcript/camera/VideoView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>

namespace {

constexpr int Rate = 25;

// User plus system CPU time of the whole process so far: whole seconds and microseconds are summed
// separately, then joined in seconds.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
  // Uses offscreen unless the caller chose a platform, so the run needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Set before the application and the window exist, so the capture uses the generated test
  // source.
  qputenv("TARVELON_CAPTURE_TEST_SOURCE", "1");
  QApplication app(argc, argv);
  // Never under 5 seconds. An argument of 2, or of "x" (atoi gives 0), becomes 5; with no argument
  // the run lasts 60.
  const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 60;
  gate::setTestMode(true);
  TestFolder folder;

  TfVideoGrabber window([] { return QStringLiteral("张三"); });
  window.show();
  PaintCounter painted(child<VideoView>(&window, "VideoGrabber"));
  clickButton(&window, "btnView");
  // The preview gets half a second to start before recording begins.
  QTest::qWait(500);

  QElapsedTimer recorded;
  recorded.start();
  const double cpuBefore = cpuSeconds();
  clickButton(&window, "btnStart");
  // Restarted at the start click, so perSecond counts only the seconds spent recording.
  painted.clock.restart();
  QTest::qWait(seconds * 1000);
  const QVector<int> perSecond = painted.clock.perSecond();
  const double length = recorded.elapsed() / 1000.0;  // from the start click to the stop click
  clickButton(&window, "btnStart");
  // Covers the time from just before the start click until after the stop click.
  const double cpu = cpuSeconds() - cpuBefore;
  window.close();

  const QStringList files = QDir(TfVideoGrabber::captureFolder()).entryList({QStringLiteral("*.asf")}, QDir::Files);
  // Anything other than exactly one recording file ends the run with status 1.
  if (files.size() != 1) {
    std::printf("no recording was written\n");
    return 1;
  }
  const QString path = QDir(TfVideoGrabber::captureFolder()).filePath(files[0]);
  const DecodedMedia m = decodeMedia(path);
  std::printf("%s\n", qPrintable(m.summary()));

  // Compares the pictures in the file with those a steady 25 a second would give. For 60.0 s, 1500
  // are expected, and 1470 in the file gives 0.98, which meets the 0.97 target.
  const double inFile = m.pictures() / (length * Rate);
  // fewest starts at 250 so that the first second's count replaces it.
  int fewest = Rate * 10, total = 0;
  for (int n : perSecond) {
    fewest = std::min(fewest, n);
    total += n;
  }
  // Both figures are fractions of the rate, so 24 pictures in a second gives 0.96. With no seconds
  // counted, both are 0.
  const double shownMean = perSecond.isEmpty() ? 0 : double(total) / perSecond.size() / Rate;
  const double shownWorst = perSecond.isEmpty() ? 0 : double(fewest) / Rate;
  std::printf("recording of %.1f s, %d pictures expected, %d in the file, sound %.2f s\n", length,
              int(length * Rate), m.pictures(), m.soundSeconds);
  benchFigure("pictures in the file / expected", inFile, "", ">= 0.97", inFile >= 0.97);
  benchFigure("pictures shown per second / rate (mean)", shownMean, "", ">= 0.95", shownMean >= 0.95);
  benchFigure("pictures shown per second / rate (worst s)", shownWorst, "", "(info)", true);
  benchFigure("CPU time per recorded second", cpu / length, "s", "(info)", true);
  // Bytes per second times 60, in millions of bytes: 30e6 bytes over 60 s gives 30 MB.
  benchFigure("file size per minute", QFileInfo(path).size() / length * 60 / 1e6, "MB", "(info)", true);
  const QString fault = recordingFault(m, length, Rate);
  std::printf("%s\n", fault.isEmpty() ? "whole recording: picture and sound in step from zero"
                                      : qPrintable(QStringLiteral("NOT WHOLE: ") + fault));
  // Returns 0 even when a target is missed; only a missing recording gives 1.
  return 0;
}
