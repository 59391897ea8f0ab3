/*
 * Writes a prepared Document out. ExportPdf and PrintDocument paint each page through PaintPage
 * onto a paged device, setting that device's page layout before each new page so that portrait and
 * landscape pages keep their own paper. ExportJpeg renders each page into its own file, and
 * ExportRtf saves the flow view's RTF text. Each function rejects an empty document first, reports
 * any failure through setError with the file or printer named, and returns true only when every
 * step it checks has succeeded.
 */
#include "platform/report/ReportExport.h"

#include "platform/report/PageRenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace report {

namespace {

// A landscape page is its paper size turned, so a printer is asked for A4
// landscape rather than for a custom size.
QPageLayout layoutOf(const Page &page) {
  // Square paper counts as portrait.
  const bool landscape = page.paper.width() > page.paper.height();
  // Paper of 297 × 210 mm becomes a 210 × 297 mm size with Landscape orientation.
  const QPageSize size(landscape ? page.paper.transposed() : page.paper, QPageSize::Millimeter);
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void setError(QString *error, const QString &text) {
  // Callers may pass a null error pointer and rely on the return value alone.
  if (error) *error = text;
}

QString nativePath(const QString &path) { return QDir::toNativeSeparators(path); }

// Whether the file can be created or replaced; QPdfWriter itself only
// says that its painter would not start.
bool canWrite(const QString &path, QString *why) {
  QFile probe(path);
  const bool existed = probe.exists();
  // Append opens without truncating an existing file. A file that did not exist before is removed
  // again, so the probe leaves no empty file behind.
  if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
    *why = probe.errorString();
    return false;
  }
  probe.close();
  if (!existed) probe.remove();
  return true;
}

} // namespace

bool ExportPdf(const Document &doc, const QString &path, QString *error,
               const PdfOptions &options) {
  QString why;
  if (doc.pages.isEmpty()) {
    setError(error, QStringLiteral("导出PDF文件失败：报表没有页面。"));
    return false;
  }
  if (!canWrite(path, &why)) {
    setError(error, QStringLiteral("导出PDF文件失败：无法写入文件 %1（%2）").arg(nativePath(path), why));
    return false;
  }
  QPdfWriter writer(path);
  writer.setResolution(options.resolution);
  writer.setTitle(options.title);
  writer.setCreator(options.creator);
  // The first page's layout is set before the painter begins, because painting starts on that
  // page.
  writer.setPageLayout(layoutOf(doc.pages.first()));
  QPainter painter;
  if (!painter.begin(&writer)) {
    setError(error, QStringLiteral("导出PDF文件失败：无法写入文件 %1").arg(nativePath(path)));
    return false;
  }
  RenderOptions render;
  render.background = BackgroundMode::Hidden;
  for (int i = 0; i < doc.pages.size(); ++i) {
    const Page &page = doc.pages.at(i);
    if (i > 0) {
      // The layout is changed before newPage, so the new page takes this page's paper and
      // orientation.
      writer.setPageLayout(layoutOf(page));
      writer.newPage();
    }
    // The paper is measured in device pixels at the writer's resolution; A4 at 1200 dpi is about
    // 9921 pixels wide.
    const QRectF paper(QPointF(0, 0), writer.pageLayout().fullRectPixels(options.resolution).size());
    PaintPage(painter, page, paper, render);
  }
  // A file that ends up at zero bytes also counts as a failure, even when end() succeeds.
  if (!painter.end() || QFileInfo(path).size() == 0) {
    setError(error, QStringLiteral("导出PDF文件失败：文件 %1 没有写完整").arg(nativePath(path)));
    return false;
  }
  return true;
}

bool ExportJpeg(const Document &doc, const QString &path, QString *error, QStringList *written,
                int dpi, int quality) {
  if (written) written->clear();
  if (doc.pages.isEmpty()) {
    setError(error, QStringLiteral("导出JPG图片失败：报表没有页面。"));
    return false;
  }
  const QFileInfo info(path);
  RenderOptions render;
  render.background = BackgroundMode::Stretched;
  for (int i = 0; i < doc.pages.size(); ++i) {
    // With 3 pages, "report.jpg" gives report_1.jpg, report_2.jpg and report_3.jpg in the same
    // folder. A path with no suffix gets .jpg, and a single page is written to path exactly.
    const QString file =
        doc.pages.size() == 1
            ? path
            : info.dir().filePath(QStringLiteral("%1_%2.%3")
                                      .arg(info.completeBaseName())
                                      .arg(i + 1)
                                      .arg(info.suffix().isEmpty() ? QStringLiteral("jpg")
                                                                   : info.suffix()));
    const QImage image = RenderPageImage(doc.pages.at(i), dpi, render);
    QImageWriter out(file, "jpeg");
    out.setQuality(quality);
    // A failure stops the export, but files already written stay on disk and remain listed in
    // *written.
    if (image.isNull() || !out.write(image)) {
      setError(error, QStringLiteral("导出JPG图片失败：无法写入文件 %1（%2）")
                          .arg(nativePath(file), out.errorString()));
      return false;
    }
    if (written) written->append(file);
  }
  return true;
}

bool PrintDocument(const Document &doc, QPrinter &printer, QString *error, int fromPage,
                   int toPage) {
  const int count = doc.pages.size();
  // Page numbers start at 1, and 0 or less means from the first or to the last page. With 5 pages,
  // fromPage 3 and toPage 0 print pages 3 to 5, while fromPage 6 gives first > last and is
  // rejected.
  const int first = fromPage > 0 ? fromPage : 1;
  const int last = toPage > 0 ? qMin(toPage, count) : count;
  if (count == 0 || first > last) {
    setError(error, QStringLiteral("打印失败：没有要打印的页面。"));
    return false;
  }
  // Full-page mode makes paperRect cover the whole sheet, and the page draws its own margins.
  printer.setFullPage(true);
  printer.setPageLayout(layoutOf(doc.pages.at(first - 1)));
  QPainter painter;
  if (!painter.begin(&printer)) {
    const QString name = printer.outputFileName().isEmpty() ? printer.printerName()
                                                            : nativePath(printer.outputFileName());
    setError(error, QStringLiteral("打印失败：无法使用打印机 %1").arg(name.isEmpty() ? QStringLiteral("（未找到打印机）") : name));
    return false;
  }
  for (int n = first; n <= last; ++n) {
    const Page &page = doc.pages.at(n - 1);
    if (n > first) {
      printer.setPageLayout(layoutOf(page));
      // The painter is ended before returning, so the printer job is closed at the failing page.
      if (!printer.newPage()) {
        painter.end();
        setError(error, QStringLiteral("打印失败：第 %1 页没有送到打印机").arg(n));
        return false;
      }
    }
    // Default render options are used, so printed pages show their background at its own size.
    PaintPage(painter, page, printer.paperRect(QPrinter::DevicePixel));
  }
  if (!painter.end() || printer.printerState() == QPrinter::Error) {
    setError(error, QStringLiteral("打印失败：打印机报告了错误"));
    return false;
  }
  return true;
}

bool ExportRtf(const Document &doc, const QString &path, QString *error) {
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any existing file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(RtfText(doc.flow)) < 0 || !file.commit()) {
    setError(error, QStringLiteral("导出WORD文件失败：无法写入文件 %1（%2）")
                        .arg(nativePath(path), file.errorString()));
    return false;
  }
  return true;
}

} // namespace report
