#pragma once
// Where the lines of a text item go: shared by the painter and the find, so
// a find hit covers exactly what was painted. Internal to the report library.
#include "platform/report/ReportModel.h"

#include <QFont>

namespace report {

// Ideographs sit in an em box from 0.88 em above to 0.12 em below the
// baseline in the CJK faces used here; centring that box centres the ink.
constexpr qreal EmAboveBaseline = 0.88;

struct PlacedLine {
  QString text;
  qreal x = 0;         // left edge, mm
  qreal baseline = 0;  // mm
  qreal width = 0;     // mm
};

struct PlacedText {
  QFont font;  // layout font
  qreal lineHeight = 0;  // mm
  qreal em = 0;          // mm
  QVector<PlacedLine> lines;
  QRectF clip;  // mm: the box, widened vertically so a centred line keeps its ink
  // Bold asked of a face that has no bold: the painter thickens the strokes
  // itself (the text stays text in a PDF).
  bool fakeBold = false;
};

// Lines are the text's own line breaks, wrapped to the box when the item
// wraps; each line is aligned in the box; the block of lines is centred
// vertically (or put at the top or bottom) with the ideographic em box, not
// the font's taller line box, centred on the line.
PlacedText PlaceText(const TextItem &item);

// Left edge and width in mm of characters [from, from + length) of a line.
QPair<qreal, qreal> SpanOfLine(const PlacedText &placed, int line, int from, int length);

} // namespace report
