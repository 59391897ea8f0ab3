/*
 * Lays out a text item in millimetres for both painting and finding. wrapLines splits the text at
 * its own breaks and wraps each piece in layout units. PlaceText positions each line horizontally
 * and the whole block vertically. SpanOfLine measures part of a placed line with the same font, so
 * find rectangles match the painted text.
 */
#include "platform/report/TextLines.h"

#include "platform/report/ReportFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextLayout>

namespace report {

namespace {

constexpr qreal LineSpacingEm = 1.2;

// A trailing '\r' is dropped so CRLF text matches LF text. An empty piece stays as a blank line.
// Wrapping falls back to breaking anywhere, which handles text with no spaces.
QStringList wrapLines(const QString &text, const QFont &font, qreal widthUnits, bool wrap) {
  QStringList out;
  for (const QString &para : text.split('\n')) {
    QString p = para;
    if (p.endsWith('\r')) p.chop(1);
    if (!wrap || p.isEmpty()) {
      out << p;
      continue;
    }
    QTextLayout layout(p, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(widthUnits);
      out << p.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
  }
  return out;
}

// Any style name containing "Bold" counts, for example "Semibold" or "Bold Italic".
bool HasRealBold(const QString &family) {
  for (const QString &style : QFontDatabase::styles(family))
    if (style.contains(QLatin1String("Bold"), Qt::CaseInsensitive)) return true;
  return false;
}

} // namespace

PlacedText PlaceText(const TextItem &item) {
  PlacedText placed;
  placed.font = LayoutFont(item.style);
  const QFontMetricsF fm(placed.font);
  placed.em = placed.font.pixelSize() / LayoutUnitsPerMm;
  placed.lineHeight = placed.em * LineSpacingEm;
  placed.fakeBold = item.style.bold && !HasRealBold(placed.font.family());
  const QStringList lines =
      wrapLines(item.text, placed.font, item.box.width() * LayoutUnitsPerMm, item.wordWrap);

  // For example, with 3 lines at em 4 mm the line height is 4.8 and the block is 14.4 mm. Centred
  // in a box whose centre is at y 20, the block's top is at 12.8.
  const qreal blockHeight = lines.size() * placed.lineHeight;
  qreal top = item.box.top();
  if (item.align & Qt::AlignVCenter)
    top = item.box.center().y() - blockHeight / 2;
  else if (item.align & Qt::AlignBottom)
    top = item.box.bottom() - blockHeight;

  for (int i = 0; i < lines.size(); ++i) {
    PlacedLine line;
    line.text = lines.at(i);
    line.width = fm.horizontalAdvance(line.text) / LayoutUnitsPerMm;
    line.x = item.box.left();
    if (item.align & Qt::AlignHCenter)
      line.x = item.box.center().x() - line.width / 2;
    else if (item.align & Qt::AlignRight)
      line.x = item.box.right() - line.width;
    const qreal lineTop = top + i * placed.lineHeight;
    // Half of the 0.2 em leading goes above the em box. Continuing the example, the first baseline
    // is 12.8 + 0.4 + 3.52 = 16.72 mm.
    line.baseline = lineTop + (placed.lineHeight - placed.em) / 2 + placed.em * EmAboveBaseline;
    placed.lines << line;
  }
  // The clip grows by 0.2 em above and below the box.
  const qreal slack = placed.em * 0.2;
  placed.clip = item.box.adjusted(0, -slack, 0, slack);
  return placed;
}

QPair<qreal, qreal> SpanOfLine(const PlacedText &placed, int line, int from, int length) {
  const QFontMetricsF fm(placed.font);
  const PlacedLine &l = placed.lines.at(line);
  // The left edge comes from the width of the characters before the span.
  const qreal before = fm.horizontalAdvance(l.text.left(from)) / LayoutUnitsPerMm;
  const qreal width = fm.horizontalAdvance(l.text.mid(from, length)) / LayoutUnitsPerMm;
  return {l.x + before, width};
}

} // namespace report
