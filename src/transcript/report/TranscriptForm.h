#pragma once
// The office's transcript form as report items: the title block with its
// particulars and masks, the rule under later pages' tops and the footer.
// Three variants share it: the printed transcript with the date only, with
// date and time, and the blank form for handwriting.
#include "platform/report/ReportModel.h"
#include "platform/report/RulingPicture.h"

#include <QHash>

namespace transcript_form {

enum class Variant { DateOnly, DateTime, Blank };

// Printable area of the A4 form.
constexpr qreal PaperWidth = 210, PaperHeight = 297;
constexpr qreal TitleBandHeight = 123.5;
constexpr qreal PageHeaderHeight = 3.5;
constexpr qreal FooterHeight = 12;
constexpr qreal Pixel = 25.4 / 96;  // one designer pixel in mm
constexpr qreal ShrinkFloorPt = 6;  // shrink-to-fit stops here; longer text is clipped

QMarginsF Margins(Variant v);
qreal PrintableWidth(Variant v);
qreal PrintableHeight(Variant v);
qreal FooterTop(Variant v);

// What the title block shows. Keys of labels and values are the field names
// (thsj, thdd, thr, jls, thdx, xb, csny, jg, zzmm, xl, sfzh, zw, jtzz, lxfs).
struct TitleTexts {
  QString unitName;
  QString title;
  bool countShown = true;
  QString count;  // between "第" and "次"
  QHash<QString, QString> labels;
  QHash<QString, QString> values;
};

// The fields in the order they are printed.
const QStringList &FieldNames();
// The label texts of a variant.
QHash<QString, QString> Labels(Variant v);

// A new empty page of the form: paper, margins and the ruling picture.
report::Page NewPage(Variant v, report::Ruling ruling);

void AddTitleBand(report::Page &page, Variant v, const TitleTexts &texts);
void AddPageHeader(report::Page &page);
// Page words "第 N 页 共 M 页" (numbers left blank for the blank form) and,
// when signLabel is not empty, the signature label at the footer's left.
void AddFooter(report::Page &page, Variant v, int pageNo, int pageCount, const QString &signLabel);

// The form as word-processor text: paper, margins, the title block as
// paragraphs (the body goes after them) and the footer with the page words
// (blanks for the blank form), after signLabel when it is not empty.
report::FlowDocument FormFlow(Variant v, const TitleTexts &texts, const QString &signLabel);

} // namespace transcript_form
