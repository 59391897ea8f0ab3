#include "transcript/preview/PrintDocument.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportExport.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>

namespace report {

namespace {

void setError(QString *error, const QString &text) {
  if (error) *error = text;
}

} // namespace

bool PrintDocument(const Document &doc, QPrinter &printer, QString *error, int fromPage,
                   int toPage) {
  const int count = doc.pages.size();
  const int first = fromPage > 0 ? fromPage : 1;
  const int last = toPage > 0 ? qMin(toPage, count) : count;
  if (count == 0 || first > last) {
    setError(error, QStringLiteral("打印失败：没有要打印的页面。"));
    return false;
  }
  printer.setFullPage(true);
  printer.setPageLayout(PageLayoutOf(doc.pages.at(first - 1)));
  QPainter painter;
  if (!painter.begin(&printer)) {
    const QString name = printer.outputFileName().isEmpty()
                             ? printer.printerName()
                             : QDir::toNativeSeparators(printer.outputFileName());
    setError(error, QStringLiteral("打印失败：无法使用打印机 %1").arg(name.isEmpty() ? QStringLiteral("（未找到打印机）") : name));
    return false;
  }
  for (int n = first; n <= last; ++n) {
    const Page &page = doc.pages.at(n - 1);
    if (n > first) {
      printer.setPageLayout(PageLayoutOf(page));
      if (!printer.newPage()) {
        painter.end();
        setError(error, QStringLiteral("打印失败：第 %1 页没有送到打印机").arg(n));
        return false;
      }
    }
    PaintPage(painter, page, printer.paperRect(QPrinter::DevicePixel));
  }
  if (!painter.end() || printer.printerState() == QPrinter::Error) {
    setError(error, QStringLiteral("打印失败：打印机报告了错误"));
    return false;
  }
  return true;
}

} // namespace report
