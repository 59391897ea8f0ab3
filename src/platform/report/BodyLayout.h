#pragma once
// The body of a report: plain paragraphs laid out with Qt's text layout into
// lines of at least a given height, with a hanging indent or right alignment
// and a right indent per paragraph, then split into pages by whole lines.
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <QVector>

#include <memory>
#include <vector>

class QPainter;

namespace report {

struct BodyParagraphFormat {
  Qt::Alignment align = Qt::AlignLeft;
  qreal hangingIndentPt = 0;  // second and later lines start this far right of the first
  qreal rightIndentPt = 0;    // lines end this far left of the right edge
};

struct BodyParagraph {
  // One paragraph; trailing blanks count. A line break inside it (a vertical
  // tab, U+2028, a stray CR or LF) starts a new line of the same paragraph,
  // a tab reaches the next half-inch stop, other control characters are
  // left out.
  QString text;
  BodyParagraphFormat format;
};

struct BodyStyle {
  QString family;            // office face name, mapped by ReportFonts
  qreal pointSize = 15;
  qreal minLineSpacingPt = 34;  // each line is at least this high
};

class BodyLayout {
public:
  // Lays the paragraphs out in a column widthMm wide.
  BodyLayout(const QVector<BodyParagraph> &paragraphs, const BodyStyle &style, qreal widthMm);
  ~BodyLayout();
  BodyLayout(const BodyLayout &) = delete;
  BodyLayout &operator=(const BodyLayout &) = delete;

  int lineCount() const;
  qreal widthMm() const { return m_widthMm; }
  const BodyStyle &style() const { return m_style; }
  qreal lineHeightMm(int line) const;
  // Height of lines [first, first + count).
  qreal heightMm(int first, int count) const;
  // The text of one laid-out line as laid out (a forced line break inside
  // its paragraph stays at its end as U+2028).
  QString lineText(int line) const;
  int paragraphOfLine(int line) const;
  // The box, relative to the line's top-left, covering characters
  // [from, from + length) of that line's text.
  QRectF textRectMm(int line, int from, int length) const;

  // Draws lines [first, first + count) with the first line's top at topLeftMm;
  // the painter's coordinates are millimetres.
  void draw(QPainter &painter, const QPointF &topLeftMm, int first, int count) const;

  // Splits the lines into pages: the first page holds firstPageMm of height,
  // every later page laterPagesMm. Each range is {first line, count}; an
  // empty body gives one empty range. A line taller than a page still gets a
  // page of its own (clipped), so splitting always ends.
  QVector<QPair<int, int>> paginate(qreal firstPageMm, qreal laterPagesMm) const;

private:
  struct Line {
    int paragraph;
    int lineInParagraph;
    qreal topMm;      // from the body's top
    qreal heightMm;
  };
  BodyStyle m_style;
  qreal m_widthMm;
  std::vector<std::unique_ptr<QTextLayout>> m_layouts;
  QVector<Line> m_lines;
};

} // namespace report
