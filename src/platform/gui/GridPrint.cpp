/*
 * Paints a table view's titles and rows onto a paged device such as a printer. renderGridPages
 * sets the margins and measures the fonts against the device. From those it derives the row, title
 * and footer heights, the rows per page and the page count. Each page gets the title row, its
 * slice of the rows, and the footer from FooterText; layoutColumns scales the view's current
 * widths to the page width. PrintGridPreview opens a modal preview whose every repaint or print
 * calls renderGridPages with the default options.
 */
#include "platform/gui/GridPrint.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>
#include <cmath>

namespace grid {

// Example: the default footer for page 2 of 5 becomes "共  5  页    第. 2 页".
QString FooterText(const QString &pattern, int page, int pages) {
  QString text = pattern;
  text.replace(QStringLiteral("&[Pages]"), QString::number(pages));
  text.replace(QStringLiteral("&[Page]"), QString::number(page));
  return text;
}

namespace {

// logical is the model's column number; x and width are in device units.
struct Column {
  int logical;
  double x;      // left edge on the page
  double width;
};

// The printed columns: the grid's shown ones in their shown order, their
// widths in the grid's proportions, together as wide as the page.
QVector<Column> layoutColumns(QTableView *view, double pageWidth) {
  QHeaderView *header = view->horizontalHeader();
  QVector<Column> cols;
  double total = 0;
  // Walks the header's visual positions, so columns the user dragged print in their shown order;
  // logicalIndex turns each back into a model column.
  for (int v = 0; v < header->count(); ++v) {
    const int logical = header->logicalIndex(v);
    if (header->isSectionHidden(logical)) continue;
    const double w = qMax(1, view->columnWidth(logical));
    cols.push_back({logical, 0, w});
    total += w;
  }
  double x = 0;
  for (Column &c : cols) {
    // Example: widths 60, 80, 60 (total 200) on a 1000-unit page become 300, 400, 300 at x 0, 300,
    // 700.
    c.width = c.width * pageWidth / total;
    c.x = x;
    x += c.width;
  }
  return cols;
}

Qt::Alignment cellAlignment(const QAbstractItemModel *model, const QModelIndex &idx) {
  const QVariant a = model->data(idx, Qt::TextAlignmentRole);
  // With no alignment role the text goes left; only the horizontal part is kept, and it is always
  // centred vertically in its row.
  Qt::Alignment align = a.isValid() ? Qt::Alignment(a.toInt()) : Qt::AlignLeft;
  return (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
}

} // namespace

int renderGridPages(QTableView *view, QPagedPaintDevice *device, const GridPrintOptions &options) {
  if (!view || !view->model() || !device) return 0;
  const QAbstractItemModel *model = view->model();

  // The margins are set before painting begins, so the page rectangle taken below is the area
  // inside them.
  device->setPageMargins(options.marginsMm, QPageLayout::Millimeter);
  QPainter p;
  if (!p.begin(device)) return 0;

  // mm converts millimetres to device units; at 1200 dpi one millimetre is about 47.2 units.
  const double dpi = device->logicalDpiY();
  const double mm = dpi / 25.4;
  const QRectF page(0, 0, device->width(), device->height());

  QFont cellFont = view->font();
  QFont titleFont = cellFont;
  titleFont.setBold(true);
  QFont footerFont(QStringLiteral("MS Sans Serif"));
  footerFont.setStyleHint(QFont::SansSerif);
  footerFont.setPointSize(8);

  // Measured against the device, so heights come out in its units, not in screen pixels.
  const QFontMetricsF cellMetrics(cellFont, device);
  const QFontMetricsF titleMetrics(titleFont, device);
  const double rowHeight = cellMetrics.height() + 1.6 * mm;
  const double titleHeight = titleMetrics.height() + 2.0 * mm;
  const double footerHeight = QFontMetricsF(footerFont, device).height() + 3.0 * mm;
  const double bodyHeight = page.height() - footerHeight - titleHeight;
  // Example: a body 5000 units high with rows of 100 holds 50 rows; a page too small for one row
  // still takes one.
  const int rowsPerPage = qMax(1, int(std::floor(bodyHeight / rowHeight)));
  const int rows = model->rowCount();
  // Rounds up: 101 rows at 50 a page give 3 pages; an empty model still prints one page with
  // titles and footer.
  const int pages = qMax(1, (rows + rowsPerPage - 1) / rowsPerPage);
  const QVector<Column> cols = layoutColumns(view, page.width());
  const double pad = 1.0 * mm;
  const QPen line(Qt::black, qMax(1.0, 0.2 * mm));

  for (int pageNo = 1; pageNo <= pages; ++pageNo) {
    // begin already opened the first page; each later one needs newPage first.
    if (pageNo > 1) device->newPage();
    const int first = (pageNo - 1) * rowsPerPage;
    // The last page may hold fewer rows than rowsPerPage.
    const int last = qMin(rows, first + rowsPerPage);

    // Titles, repeated on every page.
    p.setPen(line);
    p.setFont(titleFont);
    for (const Column &c : cols) {
      const QRectF cell(c.x, 0, c.width, titleHeight);
      // Filled before the outline is drawn, so the border stays visible on top of the grey.
      p.fillRect(cell, QColor(0xE8, 0xE8, 0xE8));
      p.drawRect(cell);
      const QString title = model->headerData(c.logical, Qt::Horizontal, Qt::DisplayRole).toString();
      const QRectF inner = cell.adjusted(pad, 0, -pad, 0);
      p.drawText(inner, Qt::AlignCenter,
                 titleMetrics.elidedText(title, Qt::ElideRight, inner.width()));
    }

    // Rows.
    p.setFont(cellFont);
    double y = titleHeight;
    for (int r = first; r < last; ++r, y += rowHeight) {
      for (const Column &c : cols) {
        const QRectF cell(c.x, y, c.width, rowHeight);
        p.drawRect(cell);
        const QModelIndex idx = model->index(r, c.logical);
        const QRectF inner = cell.adjusted(pad, 0, -pad, 0);
        const QString text = model->data(idx, Qt::DisplayRole).toString();
        p.drawText(inner, cellAlignment(model, idx),
                   cellMetrics.elidedText(text, Qt::ElideRight, inner.width()));
      }
    }

    // Footer, bottom left.
    p.setFont(footerFont);
    const QRectF footer(0, page.height() - footerHeight, page.width(), footerHeight);
    // The footer sits in its own band below the rows, since bodyHeight left its height out.
    p.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, FooterText(options.footer, pageNo, pages));
  }
  p.end();
  return pages;
}

} // namespace grid

void PrintGridPreview(QTableView *view, QWidget *parent) {
  if (!view || !view->model()) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setObjectName(QStringLiteral("GridPrintPreview"));
  preview.setWindowTitle(QStringLiteral("打印预览"));
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [view](QPrinter *target) { grid::renderGridPages(view, target); });
  preview.exec();
}
