// Printing benchmark: lays out and exports a 40-page transcript and, in the
// same run, has LibreOffice convert the same text to PDF for comparison.
// The cold figures come from fresh processes of this program: the layout of
// the 40 pages with fonts and caches used for the first time, the preview
// window from its creation to its first painted page, and the memory the
// preview takes at 1000 % over 100 % while paging on. Prints each figure
// beside its target. Run by hand:
//   build/tests/bench_print
#include "TranscriptSample.h"

#include "app/core/SysShare.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportExport.h"
#include "support/ProcessMemory.h"
#include "support/TestFolder.h"
#include "support/gui/ProcessState.h"
#include "transcript/preview/Export.h"
#include "transcript/preview/PageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int TargetPages = 40;

double ms(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

long peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

void figure(const char *what, double value, const char *unit, const char *target, bool met) {
  std::printf("%-38s %10.1f %-3s  target %-12s %s\n", what, value, unit, target, met ? "met" : "MISSED");
}

// The smallest number of question-and-answer pairs that fills 40 pages.
int pairsForPages(const PrintSettings &settings) {
  int pairs = 100;
  while (BuildTranscriptReport(SampleRecord(pairs), settings).pages.size() < TargetPages) pairs += 10;
  while (pairs > 1 && BuildTranscriptReport(SampleRecord(pairs - 1), settings).pages.size() >= TargetPages)
    --pairs;
  return pairs;
}

// The shared print values the preview reads, set to s.
void useSettings(const PrintSettings &s) {
  UnitName = s.UnitName;
  PrintTitle = s.PrintTitle;
  PrintBodyFontName = s.PrintBodyFontName;
  PrintBodyFontSize = s.PrintBodyFontSize;
  PrintIndent = s.PrintIndent;
  PrintSignBlock = s.PrintSignBlock;
  PrintSignLabel = s.PrintSignLabel;
  PrintCountStyle = s.PrintCountStyle;
  PrintRuling = s.PrintRuling;
  PrintLine = s.PrintLine;
  longDatetime = s.longDatetime;
}

// The preview of the transcript from the window's creation to its first
// page painted on the screen, in ms.
double previewFirstPage(const TranscriptPrintRecord &record, const PrintSettings &s) {
  useSettings(s);
  struct PaintWatch : QObject {
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override {
      if (e->type() == QEvent::Paint) painted = true;
      return false;
    }
  } watch;
  QElapsedTimer t;
  t.start();
  TfrmPrintview view(nullptr, [&record] { return record; });
  view.preview()->viewport()->installEventFilter(&watch);
  view.show();
  // The paint event is handled inside the call that delivers it.
  while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
  return ms(t);
}

// The preview on a 1366 x 768 screen: its resident memory at 100 %, then
// the peak while it shows 1000 % and pages on through five pages (scrolling
// each one through), in MB over the first figure.
double zoomMemory(const TranscriptPrintRecord &record, const PrintSettings &s) {
  useSettings(s);
  TfrmPrintview view(nullptr, [&record] { return record; });
  view.show();
  view.setWindowState(Qt::WindowNoState);  // the offscreen screen is smaller than the one measured for
  view.resize(1366, 768);
  PageView *pages = view.preview();
  for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
  pages->viewport()->repaint();
  const double atHundred = ProcessStatusKb("VmRSS") / 1024.0;
  ResetPeakMemory();  // the peak from here on, not the report's layout before
  pages->setZoom(10);
  for (int page = 2; page <= 6; ++page) {
    for (int step = 0; step < 12; ++step) {
      pages->scrollBy(1000);
      pages->viewport()->repaint();
    }
    pages->setPage(page);
    pages->viewport()->repaint();
  }
  return ProcessStatusKb("VmHWM") / 1024.0 - atHundred;
}

// A fresh process of this program measuring one cold figure; -1 when it failed.
double coldRun(const char *what, int pairs) {
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(what), QString::number(pairs)});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return -1;
  bool ok = false;
  const double value = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble(&ok);
  return ok ? value : -1;
}

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const PrintSettings settings = SampleSettings();

  // The fresh processes: one figure each on standard output.
  const QStringList args = app.arguments();
  if (args.size() == 3 && args.at(1) == QLatin1String("--cold-layout")) {
    const TranscriptPrintRecord record = SampleRecord(args.at(2).toInt());
    QElapsedTimer t;
    t.start();
    const report::Document doc = BuildTranscriptReport(record, settings);
    std::printf("%.1f\n", ms(t));
    return doc.pages.size() == TargetPages ? 0 : 1;
  }
  if (args.size() == 3 && args.at(1) == QLatin1String("--zoom-memory")) {
    TestFolder folder(false);
    resetProcessState();
    std::printf("%.1f\n", zoomMemory(SampleRecord(args.at(2).toInt()), settings));
    return 0;
  }
  if (args.size() == 3 && args.at(1) == QLatin1String("--cold-preview")) {
    TestFolder folder(false);
    resetProcessState();
    std::printf("%.1f\n", previewFirstPage(SampleRecord(args.at(2).toInt()), settings));
    return 0;
  }

  QTemporaryDir dir;

  // Cold: the first layout and first page, as the preview sees them when a
  // transcript is printed for the first time in a run.
  QElapsedTimer t;
  const TranscriptPrintRecord first = SampleRecord(200);
  t.start();
  const report::Document coldDoc = BuildTranscriptReport(first, settings);
  report::RenderPageImage(coldDoc.pages.first(), 96);
  const double coldFirstPage = ms(t);

  const int pairs = pairsForPages(settings);
  const TranscriptPrintRecord record = SampleRecord(pairs);

  // Layout of all pages, the median of five runs.
  std::vector<double> layouts;
  report::Document doc;
  for (int i = 0; i < 5; ++i) {
    t.restart();
    doc = BuildTranscriptReport(record, settings);
    layouts.push_back(ms(t));
  }
  std::sort(layouts.begin(), layouts.end());
  const double layout = layouts[2];

  // The preview's first page: layout, then page 1 painted at 100 % on a 96-dpi screen.
  t.restart();
  const report::Document shown = BuildTranscriptReport(record, settings);
  const QImage page1 = report::RenderPageImage(shown.pages.first(), 96);
  const double firstPage = ms(t);

  t.restart();
  QString error;
  const QString pdf = dir.filePath("transcript.pdf");
  if (!report::ExportPdf(doc, pdf, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  const double exportMs = ms(t);
  const long peakMb = peakRssMb();

  // LibreOffice: the same text as a plain text file to PDF. Its profile is
  // made by a first conversion that is not timed.
  const QString txt = dir.filePath("transcript.txt");
  {
    QFile f(txt);
    f.open(QIODevice::WriteOnly);
    QTextStream out(&f);
    out << settings.UnitName << '\n' << settings.PrintTitle << '\n';
    for (const QString &line : record.lines) out << line << '\n';
  }
  const QStringList office = {"--headless", "-env:UserInstallation=file://" + dir.filePath("profile"),
                              "--convert-to", "pdf", "--outdir", dir.filePath("office"), txt};
  auto convert = [&office] {
    QProcess p;
    p.start("soffice", office);
    p.waitForFinished(300000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  };
  convert();
  t.restart();
  const int rc = convert();
  const double officeMs = ms(t);
  const bool officeOk = rc == 0 && QFile::exists(dir.filePath("office/transcript.pdf"));

  const double coldLayout = coldRun("--cold-layout", pairs);
  const double coldPreview = coldRun("--cold-preview", pairs);
  const double zoomMb = coldRun("--zoom-memory", pairs);
  double warmPreview = 0;
  {
    TestFolder folder(false);
    resetProcessState();
    previewFirstPage(record, settings);
    warmPreview = previewFirstPage(record, settings);
  }

  std::printf("transcript: %d question-and-answer pairs, %d pages (%lld bytes of PDF)\n", pairs,
              int(doc.pages.size()), QFile(pdf).size());
  figure("first layout + page 1, cold", coldFirstPage, "ms", "-", true);
  figure("layout of all pages (median of 5)", layout, "ms", "<= 150 ms", layout <= 150);
  figure("layout of all pages, fresh process", coldLayout, "ms", "<= 150 ms", coldLayout >= 0 && coldLayout <= 150);
  figure("preview first page painted", firstPage, "ms", "<= 300 ms", firstPage <= 300);
  figure("preview window to first page, fresh", coldPreview, "ms", "<= 300 ms", coldPreview >= 0 && coldPreview <= 300);
  figure("preview window to first page, again", warmPreview, "ms", "<= 300 ms", warmPreview <= 300);
  figure("PDF export", exportMs, "ms", "-", true);
  if (officeOk) {
    figure("LibreOffice text to PDF", officeMs, "ms", "-", true);
    figure("LibreOffice / our export", officeMs / exportMs, "x", ">= 5 x", officeMs / exportMs >= 5);
  } else {
    std::printf("LibreOffice conversion failed (exit %d)\n", rc);
  }
  figure("peak memory through export", double(peakMb), "MB", "<= 100 MB", peakMb <= 100);
  figure("preview at 1000 % over 100 %, paging on", zoomMb, "MB", "<= 200 MB", zoomMb >= 0 && zoomMb <= 200);
  Q_UNUSED(page1);
  return 0;
}
