#pragma once
// The page model of a prepared report: paper, margins and positioned items
// per page. Every length is in millimetres; positions are measured from the
// top-left corner of the printable area (the paper less its margins). Font
// sizes are in points. Texts are data: nothing in them is ever evaluated.
#include "platform/report/BodyLayout.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <memory>
#include <variant>

namespace report {

// A font by the office's face name ("宋体", "仿宋", "黑体", "楷体" or an
// installed family); ReportFonts maps it to an installed face.
struct TextStyle {
  QString family;
  qreal pointSize = 10;
  bool bold = false;
};

// A text in a box: clipped to the box, optionally word-wrapped, optionally
// on a filled ground (a white fill hides the ruling behind it).
struct TextItem {
  QRectF box;
  QString text;
  TextStyle style;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  bool wordWrap = false;
  QColor fill = Qt::transparent;
};

enum class LineStyle { Solid, Dashed };

// A straight line; width is the stroke's thickness.
struct LineItem {
  QPointF from, to;
  qreal width = 0.2645833;  // one 96-dpi pixel
  LineStyle style = LineStyle::Solid;
};

// A filled rectangle without text: the white masks over the ruling.
struct RectItem {
  QRectF box;
  QColor fill = Qt::white;
};

// A run of laid-out body lines [firstLine, firstLine + lineCount) of a shared
// BodyLayout, its first line's top at topLeft.
struct BodyItem {
  QPointF topLeft;
  std::shared_ptr<const BodyLayout> body;
  int firstLine = 0;
  int lineCount = 0;
};

using Item = std::variant<TextItem, LineItem, RectItem, BodyItem>;

// What lies behind a page's content: a picture, drawn at its own size (96
// dpi) with its top-left at the printable area's top-left (an exporter may
// stretch it over the printable area instead), and ruled writing lines at
// their own positions. Where the background is left out, both are.
struct Background {
  QImage picture;  // null: no picture
  qreal dpi = 96;
  QVector<LineItem> rules;
  QSizeF sizeMm() const;
  bool isEmpty() const { return picture.isNull() && rules.isEmpty(); }
};

struct Page {
  QSizeF paper{210, 297};
  QMarginsF margins{20, 20, 20, 20};  // left, top, right, bottom
  Background background;
  QVector<Item> items;  // painted in order, after the background

  QRectF printableRect() const;  // in paper coordinates
};

// The word-processor view of the same report, for RTF: paragraphs that flow,
// and a footer line with the page number fields.
struct FlowRun {
  QString text;
  TextStyle style;
  bool underline = false;
};
struct FlowParagraph {
  QVector<FlowRun> runs;
  Qt::Alignment align = Qt::AlignLeft;
  qreal leftIndentPt = 0;       // every line
  qreal firstLineIndentPt = 0;  // added to the first line (negative: hanging)
  qreal rightIndentPt = 0;
  qreal minLineSpacingPt = 0;   // "at least"; 0: single
  qreal spaceAfterPt = 0;
};
// Footer text: "{PAGE}" and "{NUMPAGES}" stand for the page number fields.
struct FlowDocument {
  QSizeF paper{210, 297};
  QMarginsF margins{20, 20, 20, 20};
  QVector<FlowParagraph> paragraphs;
  FlowParagraph footer;
};

struct Document {
  QVector<Page> pages;
  FlowDocument flow;  // what the RTF export writes
};

} // namespace report
