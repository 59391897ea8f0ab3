/*
 * Lays out the body paragraphs once, in the constructor, each in its own QTextLayout at the layout
 * grid. Every resulting line goes into one flat list with its paragraph, its index inside that
 * paragraph, and its top and height in millimetres. The queries, draw and paginate all index that
 * same list, so a line number means the same thing to each of them. paginate turns the running
 * heights into {first, count} ranges, and draw paints one such range by moving its first line to
 * the given top-left.
 */
#include "platform/report/BodyLayout.h"

#include "platform/core/PrintableText.h"
#include "platform/report/ReportFonts.h"

#include <QPainter>

namespace report {

namespace {
// 72 points to the inch and 25.4 mm to the inch, so the 36 pt tab stop becomes 36 × 25.4 / 72 ×
// 100 = 1270 units, that is 12.7 mm.
qreal ptToUnits(qreal pt) { return pt * 25.4 / 72.0 * LayoutUnitsPerMm; }
// A tab reaches the next stop of a word processor's default grid, half an
// inch, as the RTF export's reader places it.
constexpr qreal TabStopPt = 36;
} // namespace

BodyLayout::BodyLayout(const QVector<BodyParagraph> &paragraphs, const BodyStyle &style,
                       qreal widthMm)
    : m_style(style), m_widthMm(widthMm) {
  const QFont font = LayoutFont(TextStyle{style.family, style.pointSize, false});
  const qreal width = widthMm * LayoutUnitsPerMm;
  const qreal minHeight = ptToUnits(style.minLineSpacingPt);
  // Tops keep accumulating across paragraphs, so each line's position is measured from the top of
  // the whole body, not from its own paragraph.
  qreal top = 0;  // layout units, from the body's top

  for (int p = 0; p < paragraphs.size(); ++p) {
    const BodyParagraph &para = paragraphs.at(p);
    auto layout = std::make_unique<QTextLayout>(printable::BodyParagraphText(para.text), font);
    QTextOption option;
    // A word longer than the column is broken anywhere, so it does not run past the right edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(ptToUnits(TabStopPt));
    option.setAlignment(para.format.align);
    // Trailing blanks take room, so the signature lines leave space to sign.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);

    const qreal hanging = ptToUnits(para.format.hangingIndentPt);
    const qreal right = ptToUnits(para.format.rightIndentPt);
    layout->beginLayout();
    int n = 0;
    // n counts the lines inside this paragraph and grows with each createLine; it becomes
    // Line::lineInParagraph, which lineAt uses later.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine(), ++n) {
      // Only a paragraph's first line starts at the left edge; every later line starts at the
      // hanging indent.
      const qreal x = n == 0 ? 0 : hanging;
      // The width is clamped to at least one unit, so indents wider than the column still give a
      // positive line width.
      line.setLineWidth(qMax<qreal>(1, width - x - right));
      // The default 34 pt minimum is about 1199 units (12.0 mm), so a text line shorter than that
      // still takes 12.0 mm.
      const qreal height = qMax(minHeight, line.height());
      // "At least" spacing adds its room above the text: the text sits on
      // the bottom of its line, as on ruled paper.
      line.setPosition(QPointF(x, top + height - line.height()));
      m_lines.append(Line{p, n, top / LayoutUnitsPerMm, height / LayoutUnitsPerMm});
      top += height;
    }
    layout->endLayout();
    m_layouts.push_back(std::move(layout));
  }
}

BodyLayout::~BodyLayout() = default;

int BodyLayout::lineCount() const { return m_lines.size(); }

qreal BodyLayout::lineHeightMm(int line) const { return m_lines.at(line).heightMm; }

// Both ends must be valid line indexes. The result is the last line's bottom less the first line's
// top: two 12 mm lines with tops at 0 and 12 give 12 + 12 − 0 = 24 mm.
qreal BodyLayout::heightMm(int first, int count) const {
  if (count <= 0) return 0;
  const Line &a = m_lines.at(first);
  const Line &b = m_lines.at(first + count - 1);
  return b.topMm + b.heightMm - a.topMm;
}

QString BodyLayout::lineText(int line) const {
  const Line &l = m_lines.at(line);
  const QTextLayout &layout = *m_layouts[size_t(l.paragraph)];
  const QTextLine tl = layout.lineAt(l.lineInParagraph);
  return layout.text().mid(tl.textStart(), tl.textLength());
}

int BodyLayout::paragraphOfLine(int line) const { return m_lines.at(line).paragraph; }

// The box top is the gap that the minimum spacing leaves above the text: a 12 mm line holding 7 mm
// of text gives 5 mm. qMin and qAbs keep the width positive when x2 lies left of x1.
QRectF BodyLayout::textRectMm(int line, int from, int length) const {
  const Line &l = m_lines.at(line);
  const QTextLine tl = m_layouts[size_t(l.paragraph)]->lineAt(l.lineInParagraph);
  const qreal x1 = tl.cursorToX(tl.textStart() + from);
  const qreal x2 = tl.cursorToX(tl.textStart() + from + length);
  const qreal textTop = tl.y() / LayoutUnitsPerMm - l.topMm;
  return QRectF(qMin(x1, x2) / LayoutUnitsPerMm, textTop, qAbs(x2 - x1) / LayoutUnitsPerMm,
                tl.height() / LayoutUnitsPerMm);
}

void BodyLayout::draw(QPainter &painter, const QPointF &topLeftMm, int first, int count) const {
  // An empty or out-of-range request draws nothing.
  if (count <= 0 || first < 0 || first + count > m_lines.size()) return;
  painter.save();
  painter.translate(topLeftMm);
  painter.scale(1 / LayoutUnitsPerMm, 1 / LayoutUnitsPerMm);
  painter.setPen(Qt::black);
  // Each line keeps its body-wide position, so subtracting the first line's top puts that line at
  // topLeftMm. A first line at 240 mm gives a shift of 24000 units.
  const qreal shift = m_lines.at(first).topMm * LayoutUnitsPerMm;  // page top in body units
  for (int i = first; i < first + count;) {
    const Line &l = m_lines.at(i);
    int last = i;  // the lines of this paragraph on this page
    while (last + 1 < first + count && m_lines.at(last + 1).paragraph == l.paragraph) ++last;
    const QTextLayout &layout = *m_layouts[size_t(l.paragraph)];
    for (int k = i; k <= last; ++k) {
      const QTextLine tl = layout.lineAt(m_lines.at(k).lineInParagraph);
      tl.draw(&painter, QPointF(0, -shift));
    }
    i = last + 1;
  }
  painter.restore();
}

QVector<QPair<int, int>> BodyLayout::paginate(qreal firstPageMm, qreal laterPagesMm) const {
  QVector<QPair<int, int>> pages;
  int start = 0;
  qreal room = firstPageMm;
  const qreal tolerance = 1e-6;
  for (int i = 0; i < m_lines.size(); ++i) {
    const qreal used = heightMm(start, i - start + 1);
    if (used > room + tolerance && i > start) {
      pages.append({start, i - start});
      start = i;
      room = laterPagesMm;
    }
  }
  // The last range is always appended, so an empty body yields {0, 0}.
  pages.append({start, int(m_lines.size()) - start});
  return pages;
}

} // namespace report
