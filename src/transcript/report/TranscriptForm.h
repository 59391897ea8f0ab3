#pragma once
// The office's transcript form as report items: the title block with its
// particulars and masks, the rule under later pages' tops and the footer.
// Three variants share it: the printed transcript with the date only, with
// date and time, and the blank form for handwriting.
#include "platform/report/ReportModel.h"
#include "platform/report/RulingPicture.h"

#include <QHash>
#include <QPageLayout>

namespace transcript_form {

enum class Variant { DateOnly, DateTime, Blank };

// The form is designed for A4 portrait with its own margins; another page
// setup moves the footer to the new printable area's bottom and lets the
// body flow over the height it leaves, the content keeping its width.
constexpr qreal PaperWidth = 210, PaperHeight = 297;
constexpr qreal TitleBandHeight = 123.5;
constexpr qreal PageHeaderHeight = 3.5;
constexpr qreal FooterHeight = 12;
constexpr qreal Pixel = 25.4 / 96;  // one designer pixel in mm
constexpr qreal ShrinkFloorPt = 6;  // shrink-to-fit stops here; longer text is clipped
// The least room between a ruled writing line and the footer's thick rule.
constexpr qreal RuleClearanceAboveFooter = 1.5;

QMarginsF Margins(Variant v);
// The width of the form's content: the title block, the body and the footer.
qreal FormWidth(Variant v);
// The form's own page: A4 portrait with the form's margins.
QPageLayout FormPageLayout(Variant v);
// Whether the form fits a page layout: its content width across, and the
// title block, bodyLineMm of body and the footer down the printable area.
// Otherwise false, with what the form needs and what the layout leaves in
// *why, in Chinese.
bool FitsPage(Variant v, const QPageLayout &layout, qreal bodyLineMm, QString *why);
// Where the footer starts on a page, from the printable area's top.
qreal FooterTop(const report::Page &page);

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

// A new empty page of the layout's paper and margins.
report::Page NewPage(const QPageLayout &layout);
// Ruled writing lines behind the content, across the form, at these
// heights (mm from the printable area's top); none for Ruling::None, and none
// that would come within RuleClearanceAboveFooter of the footer's rule.
void AddRuling(report::Page &page, report::Ruling ruling, const QVector<qreal> &ys);

void AddTitleBand(report::Page &page, Variant v, const TitleTexts &texts);
void AddPageHeader(report::Page &page);
// Page words "第 N 页 共 M 页" (numbers left blank for the blank form) and,
// when signLabel is not empty, the signature label at the footer's left.
void AddFooter(report::Page &page, Variant v, int pageNo, int pageCount, const QString &signLabel);

// The form as word-processor text: paper, margins, the title block as
// paragraphs (the body goes after them) and the footer with the page words
// (blanks for the blank form), after signLabel when it is not empty.
report::FlowDocument FormFlow(Variant v, const TitleTexts &texts, const QString &signLabel,
                              const QPageLayout &layout);

} // namespace transcript_form
