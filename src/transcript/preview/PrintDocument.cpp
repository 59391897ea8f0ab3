/*
 * Sends a report's pages to a printer the caller has set up. PrintSequence turns the range into
 * the order pages go out, applying reverse order and the copies the driver will not make.
 * PrintDocument then sets each page's own layout before painting it full-page, and a
 * PrinterStateKeeper puts back the caller's layout and full-page mode on every return, so the
 * printer leaves as it came.
 */
#include "transcript/preview/PrintDocument.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportExport.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace report {

namespace {

void setError(QString *error, const QString &text) {
  if (error) *error = text;
}

// Gives the printer back its page layout and full-page mode when printing
// ends, so the next print dialog shows the page and margins it was given.
class PrinterStateKeeper {
public:
  explicit PrinterStateKeeper(QPrinter &printer)
      : m_printer(printer), m_layout(printer.pageLayout()), m_fullPage(printer.fullPage()) {}
  ~PrinterStateKeeper() {
    // Restored on each return that comes after the keeper is made, failures included.
    m_printer.setFullPage(m_fullPage);
    m_printer.setPageLayout(m_layout);
  }
  PrinterStateKeeper(const PrinterStateKeeper &) = delete;
  PrinterStateKeeper &operator=(const PrinterStateKeeper &) = delete;

private:
  QPrinter &m_printer;
  QPageLayout m_layout;
  bool m_fullPage;
};

} // namespace

QVector<int> PrintSequence(const QPrinter &printer, int first, int last) {
  QVector<int> range;
  // Example: pages 1 to 3, two copies the driver does not make: collated gives 1 2 3 1 2 3,
  // uncollated 1 1 2 2 3 3; with last page first the range is reversed first, giving 3 2 1 3 2 1
  // when collated.
  for (int n = first; n <= last; ++n) range << n;
  if (printer.pageOrder() == QPrinter::LastPageFirst) std::reverse(range.begin(), range.end());
  // A printer with a file name writes the file itself: nothing makes copies
  // after it.
  const bool driverCopies = printer.supportsMultipleCopies() && printer.outputFileName().isEmpty();
  const int copies = driverCopies ? 1 : std::max(1, printer.copyCount());
  QVector<int> sequence;
  if (printer.collateCopies()) {
    for (int c = 0; c < copies; ++c) sequence += range;
  } else {
    for (const int n : std::as_const(range))
      for (int c = 0; c < copies; ++c) sequence << n;
  }
  return sequence;
}

bool PrintDocument(const Document &doc, QPrinter &printer, QString *error, int fromPage,
                   int toPage) {
  const int count = doc.pages.size();
  const int first = fromPage > 0 ? fromPage : 1;
  // toPage beyond the report is cut to its last page; fromPage is not cut, so a start past the end
  // makes first > last and fails.
  const int last = toPage > 0 ? qMin(toPage, count) : count;
  if (count == 0 || first > last) {
    setError(error, QStringLiteral("打印失败：没有要打印的页面。"));
    return false;
  }
  const QVector<int> sequence = PrintSequence(printer, first, last);
  const PrinterStateKeeper keeper(printer);
  // With full page the painter's origin is the paper's corner, matching the paperRect each page is
  // painted into.
  printer.setFullPage(true);
  // The first page's layout must be in place before the painter begins; each later page's is set
  // before its newPage.
  printer.setPageLayout(PageLayoutOf(doc.pages.at(sequence.first() - 1)));
  QPainter painter;
  if (!painter.begin(&printer)) {
    const QString name = printer.outputFileName().isEmpty()
                             ? printer.printerName()
                             : QDir::toNativeSeparators(printer.outputFileName());
    setError(error, QStringLiteral("打印失败：无法使用打印机 %1").arg(name.isEmpty() ? QStringLiteral("（未找到打印机）") : name));
    return false;
  }
  for (int i = 0; i < sequence.size(); ++i) {
    const int n = sequence.at(i);
    const Page &page = doc.pages.at(n - 1);
    if (i > 0) {
      printer.setPageLayout(PageLayoutOf(page));
      if (!printer.newPage()) {
        // The painter is ended before returning so the printer is let go; the keeper then restores
        // the caller's settings.
        painter.end();
        setError(error, QStringLiteral("打印失败：第 %1 页没有送到打印机").arg(n));
        return false;
      }
    }
    PaintPage(painter, page, printer.paperRect(QPrinter::DevicePixel));
  }
  // A failed end or a printer in its error state both count as failure.
  if (!painter.end() || printer.printerState() == QPrinter::Error) {
    setError(error, QStringLiteral("打印失败：打印机报告了错误"));
    return false;
  }
  return true;
}

} // namespace report
