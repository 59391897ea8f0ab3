// Printing benchmark: lays out and exports a 40-page transcript and, in the
// same run, has LibreOffice convert the same text to PDF for comparison.
// Prints each figure beside its target. Run by hand:
//   build/tests/bench_print
#include "TranscriptSample.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportExport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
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

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  const PrintSettings settings = SampleSettings();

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

  std::printf("transcript: %d question-and-answer pairs, %d pages (%lld bytes of PDF)\n", pairs,
              int(doc.pages.size()), QFile(pdf).size());
  figure("first layout + page 1, cold", coldFirstPage, "ms", "-", true);
  figure("layout of all pages (median of 5)", layout, "ms", "<= 150 ms", layout <= 150);
  figure("preview first page painted", firstPage, "ms", "<= 300 ms", firstPage <= 300);
  figure("PDF export", exportMs, "ms", "-", true);
  if (officeOk) {
    figure("LibreOffice text to PDF", officeMs, "ms", "-", true);
    figure("LibreOffice / our export", officeMs / exportMs, "x", ">= 5 x", officeMs / exportMs >= 5);
  } else {
    std::printf("LibreOffice conversion failed (exit %d)\n", rc);
  }
  figure("peak memory through export", double(peakMb), "MB", "<= 100 MB", peakMb <= 100);
  Q_UNUSED(page1);
  return 0;
}
