/*
 * Lays out the fixed parts of the transcript form for its three variants, both as positioned
 * report items and as flowing paragraphs. All geometry is in millimetres from the printable area's
 * top-left, kept in per-variant tables that fieldsOf and titleBoxes select. NewPage makes an empty
 * page from a layout, and AddRuling, AddTitleBand or AddPageHeader, and AddFooter append to it,
 * with FooterTop tying ruling and footer to that page's printable height. FitsPage checks a layout
 * against the form's width and least height, and FormFlow gives the title block and footer as
 * paragraphs.
 */
#include "transcript/report/TranscriptForm.h"

#include "platform/report/ReportFonts.h"

#include <cmath>

using namespace report;

namespace transcript_form {

namespace {

const QString Song = QStringLiteral("宋体");
const QString FangSong = QStringLiteral("仿宋");

// The form's fonts, sized as the designer stored them (pixels at 96 dpi).
TextStyle titleFont() { return {Song, 21.75, true}; }     // 29 px
TextStyle labelFont() { return {FangSong, 15, true}; }    // 20 px
TextStyle valueFont() { return {FangSong, 15, false}; }   // 20 px
TextStyle countFont() { return {Song, 14.25, false}; }    // 19 px
TextStyle pageFont() { return {Song, 9.75, false}; }      // 13 px
TextStyle signFont() { return {FangSong, 12, true}; }     // 16 px

// One particular of the title block, in mm: the row's top, the label box's left and width, and the
// value box's left and width; AddTitleBand makes the value box 7 mm tall and underlines it at rowY
// + 7.
struct Field {
  const char *name;
  qreal rowY, labelX, labelW, valueX, valueW;
  bool tallLabel;   // 9 mm instead of 8
  bool autoLabel;   // the label is as wide as its text
};

// Date only (also the blank form, which differs in the work-unit row).
const Field kDateOnly[] = {
    {"thsj", 28, 0, 16, 16, 31, false, false},   {"thdd", 28, 47, 23, 70, 101.32, false, true},
    {"thr", 40, 0, 20, 20, 58, false, false},    {"jls", 40, 78, 19, 97, 74.32, false, true},
    {"thdx", 52, 0, 25, 25, 47, true, false},    {"xb", 52, 72, 17, 89, 16, true, false},
    {"csny", 52, 105, 26, 131, 40.32, true, false}, {"jg", 64, 0, 15, 15, 36, false, false},
    {"zzmm", 64, 51, 26, 77, 37, false, false},  {"xl", 64, 114, 15, 129, 42.32, false, false},
    {"sfzh", 76, 0, 26, 26, 145.32, false, false}, {"zw", 88, 0, 47, 47, 124.32, false, false},
    {"jtzz", 100, 0, 26, 26, 145.32, false, false}, {"lxfs", 112, 0, 26, 26, 145.32, false, false},
};
// Date and time: the time range and the place get a row each.
const Field kDateTime[] = {
    {"thsj", 26, 0, 25, 25, 146.32, false, false}, {"thdd", 37, 0, 23, 23, 148.32, false, true},
    {"thr", 48, 0, 20, 20, 58, false, false},    {"jls", 48, 78, 19, 97, 74.32, false, true},
    {"thdx", 59, 0, 25, 25, 47, true, false},    {"xb", 59, 72, 17, 89, 16, true, false},
    {"csny", 59, 105, 26, 131, 40.32, true, false}, {"jg", 70, 0, 15, 15, 36, false, false},
    {"zzmm", 70, 51, 26, 77, 37, false, false},  {"xl", 70, 114, 15, 129, 42.32, false, false},
    {"sfzh", 80, 0, 26, 26, 145.32, false, false}, {"zw", 91, 0, 45, 45, 126.32, false, false},
    {"jtzz", 102, 0, 26, 26, 145.32, false, false}, {"lxfs", 112, 0, 26, 26, 145.32, false, false},
};

QVector<Field> fieldsOf(Variant v) {
  QVector<Field> fields;
  if (v == Variant::DateTime) {
    for (const Field &f : kDateTime) fields << f;
  } else {
    for (const Field &f : kDateOnly) fields << f;
  }
  if (v == Variant::Blank) {
    for (Field &f : fields)
      if (QLatin1String(f.name) == QLatin1String("zw")) f = {"zw", 88, 0, 42, 42, 129.32, false, false};
  }
  return fields;
}

// The fixed objects of the title band whose boxes differ by variant.
struct TitleBoxes {
  // countValue is a null rect for Blank, and AddTitleBand then prints no count number between the
  // two words; the countLine values place the count's underline.
  QRectF unit, title, countFirst, countValue, countLast;
  Qt::Alignment countFirstAlign;
  qreal countLineX, countLineW, countLineY;
};

TitleBoxes titleBoxes(Variant v) {
  switch (v) {
  case Variant::DateOnly:
    return {{0.16, 0, 171, 10}, {-0.34, 10, 172, 18}, {143, 20, 7, 5}, {150.66, 20, 12, 5},
            {162, 20, 9, 5}, Qt::AlignRight, 150, 13, 25};
  case Variant::DateTime:
    return {{0.66, 0, 170, 10}, {-0.34, 10, 172, 14}, {143, 18, 6, 5}, {149.66, 18, 12, 5},
            {162, 18, 7, 5}, Qt::AlignLeft, 150, 12, 23};
  case Variant::Blank:
    break;
  }
  return {{1.16, 0, 169, 10}, {0.16, 10, 171, 18}, {140.66, 21, 6, 5}, {},
          {158.66, 21, 24.66, 5}, Qt::AlignLeft, 146.66, 12, 26};
}

// The box is always centred vertically; h sets only the horizontal alignment. A white fill covers
// what lies behind the box, while the default transparent one lets it show.
TextItem text(const QRectF &box, const QString &s, const TextStyle &style,
              Qt::Alignment h = Qt::AlignLeft, QColor fill = Qt::transparent) {
  TextItem t;
  t.box = box;
  t.text = s;
  t.style = style;
  t.align = h | Qt::AlignVCenter;
  t.fill = fill;
  return t;
}

LineItem rule(qreal x, qreal y, qreal w, qreal thickness) {
  LineItem l;
  l.from = QPointF(x, y);
  l.to = QPointF(x + w, y);
  l.width = thickness;
  return l;
}

// The value memos shrink to one line, 1 pt at a time, but not below the floor.
TextItem shrunk(TextItem t) {
  // room leaves 2 px on each side of the box, 4 × 25.4 / 96 ≈ 1.06 mm in all; FitPointSize chooses
  // the size for that room and the floor.
  const qreal room = t.box.width() - 2 * 2 * Pixel;
  t.style.pointSize = FitPointSize(t.text, t.style, room, ShrinkFloorPt);
  return t;
}

} // namespace

// Left, top, right, bottom in mm. On 210 mm paper both give a content width of about 171.32 mm
// (210 − 20 − 18.68 for Blank).
QMarginsF Margins(Variant v) {
  if (v == Variant::Blank) return {20, 20, 18.68, 20};
  return {19.999854, 19.999854, 18.676938, 20.0};
}

qreal FormWidth(Variant v) {
  const QMarginsF m = Margins(v);
  return PaperWidth - m.left() - m.right();
}

QPageLayout FormPageLayout(Variant v) {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, Margins(v),
                     QPageLayout::Millimeter);
}

bool FitsPage(Variant v, const QPageLayout &layout, qreal bodyLineMm, QString *why) {
  // The refusal states tenths of a millimetre: what the form needs rounded
  // up and what the page leaves rounded down, so a page that falls short
  // never reads as large enough.
  const auto tenthsUp = [](qreal mm) { return std::ceil(mm * 10) / 10; };
  const auto tenthsDown = [](qreal mm) { return std::floor(mm * 10) / 10; };
  const QRectF area = layout.paintRect(QPageLayout::Millimeter);
  const qreal width = tenthsDown(FormWidth(v));  // the designed width, less its hundredths
  const qreal height = TitleBandHeight + bodyLineMm + FooterHeight;
  // Both dimensions must fit; the height is compared unrounded, and rounding it up only affects
  // the message.
  if (area.width() >= width && area.height() >= height) return true;
  if (why)
    *why = QStringLiteral("页面设置未能应用：本笔录格式需要至少宽%1毫米、高%2毫米的可打印区域，"
                          "所选纸张和页边距只留出宽%3毫米、高%4毫米。")
               .arg(width, 0, 'f', 1)
               .arg(tenthsUp(height), 0, 'f', 1)
               .arg(tenthsDown(area.width()), 0, 'f', 1)
               .arg(tenthsDown(area.height()), 0, 'f', 1);
  return false;
}

// AddRuling's lowest allowed rule and every footer item hang off this, so a page made from another
// layout moves them together to its printable bottom.
qreal FooterTop(const report::Page &page) { return page.printableRect().height() - FooterHeight; }

const QStringList &FieldNames() {
  static const QStringList names = {"thsj", "thdd", "thr", "jls", "thdx", "xb", "csny",
                                    "jg",   "zzmm", "xl",  "sfzh", "zw",  "jtzz", "lxfs"};
  return names;
}

// Date-only keeps the base labels; date-and-time renames thsj and zw, and Blank renames thdx and
// zw.
QHash<QString, QString> Labels(Variant v) {
  QHash<QString, QString> l{
      {"thsj", "时间:"},     {"thdd", "询问地点:"}, {"thr", "询问人:"},   {"jls", "记录人:"},
      {"thdx", "被询问人:"}, {"xb", "性 别:"},      {"csny", "出生年月:"}, {"jg", "籍贯:"},
      {"zzmm", "政治面貌:"}, {"xl", "学历:"},       {"sfzh", "身份证号:"},
      {"zw", "工作单位、职务:"}, {"jtzz", "家庭地址:"}, {"lxfs", "联系方式:"}};
  if (v == Variant::DateTime) {
    l["thsj"] = "询问时间:";
    l["zw"] = "工作单位及职务:";
  } else if (v == Variant::Blank) {
    l["thdx"] = "询问对象:";
    l["zw"] = "工作单位及职务:";
  }
  return l;
}

report::Page NewPage(const QPageLayout &layout) {
  Page page;
  page.paper = layout.fullRect(QPageLayout::Millimeter).size();
  page.margins = layout.margins(QPageLayout::Millimeter);
  return page;
}

void AddRuling(report::Page &page, Ruling ruling, const QVector<qreal> &ys) {
  if (ruling == Ruling::None) return;
  // As on the ruled paper: from pixel 5 to 641 dashed, to 644 solid.
  const qreal right = (ruling == Ruling::Dashed ? 642 : 645) * Pixel;
  // A rule close above the footer's thick rule would read as one doubled
  // line: the footer's rule underlines the last writing line instead.
  const qreal lowest = FooterTop(page) - RuleClearanceAboveFooter - Pixel / 2;
  // Each requested height is ruled unless it lies below lowest. With a footer starting at 245 mm,
  // lowest is 245 − 1.5 − 0.13 ≈ 243.37 mm; the 1e-6 lets a height computed equal to it through
  // despite rounding.
  for (const qreal y : ys) {
    if (y > lowest + 1e-6) continue;
    // In mm a rule runs from about 1.32 to 169.86 (dashed) or 170.66 (solid), one pixel (≈0.26 mm)
    // thick.
    LineItem line = rule(5 * Pixel, y, right - 5 * Pixel, Pixel);
    line.style = ruling == Ruling::Dashed ? LineStyle::Dashed : LineStyle::Solid;
    page.background.rules << line;
  }
}

// Appends, in order, the unit name shrunk to one line, the white-filled title, the count words and
// underline when shown, then per field a white label, a wrapped and shrunk value and its
// underline, and last the strips. A key missing from labels or values prints empty.
void AddTitleBand(report::Page &page, Variant v, const TitleTexts &texts) {
  const TitleBoxes b = titleBoxes(v);
  page.items << shrunk(text(b.unit, texts.unitName, titleFont(), Qt::AlignHCenter));
  page.items << text(b.title, texts.title, titleFont(), Qt::AlignHCenter, Qt::white);
  if (texts.countShown) {
    page.items << text(b.countFirst, QStringLiteral("第"), countFont(), b.countFirstAlign);
    if (!b.countValue.isNull())
      page.items << text(b.countValue, texts.count, countFont(), Qt::AlignHCenter);
    page.items << text(b.countLast, QStringLiteral("次"), countFont());
    page.items << rule(b.countLineX, b.countLineY, b.countLineW, Pixel);
  }

  for (const Field &f : fieldsOf(v)) {
    const QString name = QString::fromLatin1(f.name);
    const QString label = texts.labels.value(name);
    qreal labelW = f.labelW;
    // An auto label's box is its text's measured width plus 4 px, ignoring labelW: a label
    // measuring 18 mm gets about 19.06 mm.
    if (f.autoLabel) labelW = TextWidthMm(label, labelFont()) + 2 * 2 * Pixel;
    page.items << text(QRectF(f.labelX, f.rowY, labelW, f.tallLabel ? 9 : 8), label,
                       labelFont(), Qt::AlignLeft, Qt::white);
    QRectF valueBox(f.valueX, f.rowY, f.valueW, 7);
    // For jls on the date-and-time form only, the value box starts 1 mm above its row and is 8 mm
    // tall, while its underline stays at 48 + 7 = 55 mm.
    if (v == Variant::DateTime && name == QLatin1String("jls")) valueBox = QRectF(97, 47, 74.32, 8);
    TextItem value = text(valueBox, texts.values.value(name), valueFont(), Qt::AlignLeft, Qt::white);
    value.wordWrap = true;
    page.items << shrunk(value);
    page.items << rule(f.valueX, f.rowY + 7, f.valueW, Pixel);
  }

  // White strips over the ruling between the rows and under the block.
  page.items << RectItem{QRectF(0, 121, 172, 8)};
  // These lie between sfzh's underline (87 mm) and the zw row (91 mm), and between zw's underline
  // (98 mm) and the jtzz row (102 mm).
  if (v == Variant::DateTime) {
    page.items << RectItem{QRectF(1, 88, 171, 3)};
    page.items << RectItem{QRectF(1, 99, 171, 3)};
  }
}

// A box 3.5 mm tall and a 2 px rule 1 px down across the top of each page after the first, both
// using the date-only width whatever the variant.
void AddPageHeader(report::Page &page) {
  page.items << RectItem{QRectF(0, 0, FormWidth(Variant::DateOnly), PageHeaderHeight)};
  page.items << rule(0, Pixel, FormWidth(Variant::DateOnly), 2 * Pixel);
}

// Everything is placed from FooterTop: the 2 px rule at top + 1 px, the page words 4 mm lower in 6
// mm boxes, and 8 mm underlines at top + 9 under both number boxes. Blank keeps the words and
// underlines but leaves the numbers out.
void AddFooter(report::Page &page, Variant v, int pageNo, int pageCount, const QString &signLabel) {
  const qreal top = FooterTop(page);
  const qreal width = FormWidth(v);
  page.items << rule(0, top + Pixel, width, 2 * Pixel);
  auto word = [&](qreal x, qreal w, const QString &s, Qt::Alignment h = Qt::AlignLeft) {
    page.items << text(QRectF(x, top + 4, w, 6), s, pageFont(), h);
  };
  const bool numbers = v != Variant::Blank;
  word(113, 5, QStringLiteral("第"));
  if (numbers) word(118, 8, QString::number(pageNo), Qt::AlignHCenter);
  word(126, 5, QStringLiteral("页"));
  word(137, 5, QStringLiteral("共"));
  if (numbers) word(142, 8, QString::number(pageCount), Qt::AlignHCenter);
  word(150, 5, QStringLiteral("页"));
  page.items << rule(118, top + 9, 8, Pixel);
  page.items << rule(142, top + 9, 8, Pixel);
  if (!signLabel.isEmpty()) {
    const QRectF box = v == Variant::DateOnly ? QRectF(5, top + 4, 50, 5) : QRectF(4, top + 4, 48, 5);
    page.items << text(box, signLabel, signFont());
  }
}

// Mirrors AddTitleBand as paragraphs on the same paper and margins: unit name and title centred,
// the count right-aligned with its number and the blanks round it underlined, then the particulars
// row by row, and the footer.
report::FlowDocument FormFlow(Variant v, const TitleTexts &texts, const QString &signLabel,
                              const QPageLayout &layout) {
  FlowDocument flow;
  flow.paper = layout.fullRect(QPageLayout::Millimeter).size();
  flow.margins = layout.margins(QPageLayout::Millimeter);
  QVector<FlowParagraph> &out = flow.paragraphs;
  FlowParagraph unit;
  unit.align = Qt::AlignHCenter;
  unit.runs << FlowRun{texts.unitName, titleFont(), false};
  FlowParagraph title = unit;
  title.runs = {FlowRun{texts.title, titleFont(), false}};
  out << unit << title;
  if (texts.countShown) {
    FlowParagraph count;
    count.align = Qt::AlignRight;
    count.runs << FlowRun{QStringLiteral("第"), countFont(), false}
               << FlowRun{QStringLiteral(" %1 ").arg(texts.count), countFont(), true}
               << FlowRun{QStringLiteral("次"), countFont(), false};
    out << count;
  }
  // One paragraph per row of the form, label in bold, value underlined.
  FlowParagraph row;
  // rowY starts at −1 so the first field never flushes an empty paragraph. Fields sharing a rowY
  // join one paragraph, two blanks apart: on the date-only form the 28 mm row holds thsj and thdd.
  // An empty value prints as eight underlined blanks.
  qreal rowY = -1;
  for (const Field &f : fieldsOf(v)) {
    const QString name = QString::fromLatin1(f.name);
    if (f.rowY != rowY && !row.runs.isEmpty()) {
      out << row;
      row.runs.clear();
    }
    rowY = f.rowY;
    row.minLineSpacingPt = 24;
    if (!row.runs.isEmpty()) row.runs << FlowRun{QStringLiteral("  "), valueFont(), false};
    row.runs << FlowRun{texts.labels.value(name), labelFont(), false};
    const QString value = texts.values.value(name);
    row.runs << FlowRun{value.isEmpty() ? QStringLiteral("        ") : value, valueFont(), true};
  }
  if (!row.runs.isEmpty()) out << row;

  // Without a sign label the footer holds only the page words, right-aligned; with one it is
  // left-aligned and the label is followed by 20 blanks. {PAGE} and {NUMPAGES} stay in the text as
  // written; Blank gets spaces in their place.
  flow.footer.align = Qt::AlignRight;
  if (!signLabel.isEmpty()) {
    flow.footer.align = Qt::AlignLeft;
    flow.footer.runs << FlowRun{signLabel + QString(20, QLatin1Char(' ')), signFont(), false};
  }
  const QString pageWords = v == Variant::Blank ? QStringLiteral("第    页 共    页")
                                                : QStringLiteral("第 {PAGE} 页 共 {NUMPAGES} 页");
  flow.footer.runs << FlowRun{pageWords, pageFont(), false};
  return flow;
}

} // namespace transcript_form
