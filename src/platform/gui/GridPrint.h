#pragma once
// Printing a grid: its column titles and all its rows in pages, with the page
// footer "共  N  页    第. n 页" at the bottom left and no header.
#include <QMarginsF>
#include <QString>

class QPagedPaintDevice;
class QTableView;
class QWidget;

namespace grid {

struct GridPrintOptions {
  QMarginsF marginsMm{15, 15, 10, 15};  // left, top, right, bottom
  QString footer = QStringLiteral("共  &[Pages]  页    第. &[Page] 页");
};

// The footer with "&[Pages]" replaced by the number of pages and "&[Page]" by
// the page's number; everything around them, blanks included, stays.
QString FooterText(const QString &pattern, int page, int pages);

// Paints the grid's titles and rows, page after page, on device (a printer or
// a PDF writer). Returns the number of pages; 0 when the grid has no model.
int renderGridPages(QTableView *view, QPagedPaintDevice *device, const GridPrintOptions &options = {});

} // namespace grid

// The print preview of a grid, from which the user prints (modal).
void PrintGridPreview(QTableView *view, QWidget *parent);
