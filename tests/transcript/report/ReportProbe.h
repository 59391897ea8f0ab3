#pragma once
// Reading rendered transcript pages back: which ruling a line row shows, the
// texts of a page, and the text of an exported PDF.
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportModel.h"

#include <QProcess>
#include <QStringList>

enum class RowKind { Blank, Dashed, Solid, Other };

// The kind of ruled line at yMm below the printable area's top on a page
// rendered at 192 dpi: the line runs 5..641 (dashed) or 5..644 (solid)
// pixels of the 96-dpi ruled sheet.
inline RowKind RuleAt(const QImage &image, const report::Page &page, qreal yMm) {
  const qreal scale = 192.0 / 96;
  const qreal px = report::PixelsPerMm(192);
  const int y0 = int((page.margins.top() + yMm) * px);
  const int x0 = int(page.margins.left() * px + 5 * scale) + 2;
  const int x1 = int(page.margins.left() * px + 641 * scale) - 2;
  int bestRuns = 0, bestDark = 0, longest = 0;
  for (int y = y0 - 1; y <= y0 + 2; ++y) {
    int runs = 0, dark = 0, run = 0, longestHere = 0;
    for (int x = x0; x <= x1; ++x) {
      const bool d = qGray(image.pixel(x, y)) < 128;
      if (d) {
        ++dark;
        if (run == 0) ++runs;
        longestHere = qMax(longestHere, ++run);
      } else {
        run = 0;
      }
    }
    if (dark > bestDark) bestDark = dark, bestRuns = runs, longest = longestHere;
  }
  const int width = x1 - x0 + 1;
  if (bestDark == 0) return RowKind::Blank;
  if (longest >= width * 0.98) return RowKind::Solid;
  if (bestRuns >= 95 && longest <= 10) return RowKind::Dashed;
  return RowKind::Other;
}

// The kind of line k (0..18) of the ruled picture, 65 + 45k pixels down.
inline RowKind RulingRow(const QImage &image, const report::Page &page, int k) {
  return RuleAt(image, page, (65 + 45 * k) * 25.4 / 96);
}

inline QImage ProbeImage(const report::Page &page) { return report::RenderPageImage(page, 192); }

// Every text item's text on a page, in paint order.
inline QStringList PageTexts(const report::Page &page) {
  QStringList out;
  for (const report::Item &item : page.items)
    if (const auto *t = std::get_if<report::TextItem>(&item)) out << t->text;
  return out;
}

// pdftotext in layout mode, blanks folded, so a printed line reads as one.
inline QString PdfText(const QString &pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}
