/*
 * Turns a transcript record and its print settings into report pages and a flowing copy. Setting
 * strings are matched exactly to a form variant, a ruling style and the title texts, and the
 * record's lines become body paragraphs, optionally followed by a signature block. A BodyLayout
 * sets them at the body column's width and paginates them into the room below the title band on
 * page 1 and below the header later; each page then takes ruling, title band or header, its body
 * slice and the footer from the transcript form. Blank transcripts reuse the form without a body.
 */
#include "transcript/report/TranscriptReport.h"

#include "app/core/Numerals.h"
#include "app/core/SysShare.h"
#include "app/core/Utils.h"
#include "platform/core/PrintableText.h"
#include "transcript/core/BirthDate.h"
#include "transcript/core/FontSizes.h"
#include "transcript/core/TranscriptFields.h"
#include "transcript/core/TranscriptStore.h"
#include "transcript/report/TranscriptForm.h"

#include "platform/report/BodyLayout.h"

using namespace report;
using namespace transcript_form;

namespace {

const QString DateFormat = QStringLiteral("yyyy年M月d日");
const QString DateTimeFormat = QStringLiteral("yyyy年M月d日H时m分");
const QString DefaultSignHint = QStringLiteral("以上笔录我已看过，与我所说的相符。");

// The body column: the full band width less the rich text's side gaps.
constexpr qreal BodyGapX = 2 * Pixel, BodyGapY = 1 * Pixel;
constexpr qreal HangingIndentPt = 30;
constexpr qreal SignRightIndentPt = 100;
constexpr qreal MinLineSpacingPt = 34;
// 34 pt × 25.4 / 72 ≈ 11.99 mm: the least line pitch, and the ruling pitch on a page with no body
// lines.
constexpr qreal BodyLineMm = MinLineSpacingPt * 25.4 / 72;
constexpr qreal RuleBelowTextMm = 1.0;

// Only the exact string "0" gives the date-only form; an empty value gives date and time.
Variant variantOf(const PrintSettings &s) {
  return s.longDatetime == QLatin1String("0") ? Variant::DateOnly : Variant::DateTime;
}

Ruling rulingOf(const PrintSettings &s) {
  if (s.PrintLine == QLatin1String("0")) return Ruling::None;
  if (s.PrintRuling == QStringLiteral("带虚线")) return Ruling::Dashed;
  if (s.PrintRuling == QStringLiteral("带实线")) return Ruling::Solid;
  return Ruling::None;
}

// An invalid date or time prints as nothing, so a missing end leaves PrintedTime's text ending in
// " 至 " and SignDateText as two blanks.
QString dateText(const QDateTime &dt, const QString &format) {
  return dt.isValid() ? dt.toString(format) : QString();
}

QString bodyFace(const PrintSettings &s) {
  return s.PrintBodyFontName.isEmpty() ? QStringLiteral("仿宋") : s.PrintBodyFontName;
}

// The editor's text as paragraphs: every line ends with a line break, so the
// last paragraph is empty; the signature block goes round that empty line.
QVector<BodyParagraph> bodyParagraphs(const TranscriptPrintRecord &r, const PrintSettings &s) {
  // Paragraphs hang by 30 pt only when PrintIndent is exactly "有". The signature block is a blank
  // body line, then right-aligned lines kept 100 pt from the right, each name followed by 13
  // blanks of signing room, with two blank lines before 被询问人; without it one empty paragraph ends
  // the body.
  BodyParagraphFormat body;
  body.hangingIndentPt = s.PrintIndent == QStringLiteral("有") ? HangingIndentPt : 0;
  QVector<BodyParagraph> paras;
  for (const QString &line : r.lines) paras << BodyParagraph{line, body};
  if (s.PrintSignBlock == QStringLiteral("有")) {
    BodyParagraphFormat sign = body;
    sign.align = Qt::AlignRight;
    sign.rightIndentPt = SignRightIndentPt;
    const QString blanks(13, QLatin1Char(' '));
    paras << BodyParagraph{QStringLiteral("   "), body}
          << BodyParagraph{QStringLiteral("询问人:") + blanks, sign}
          << BodyParagraph{QStringLiteral("    "), sign} << BodyParagraph{QStringLiteral("    "), sign}
          << BodyParagraph{QStringLiteral("被询问人:") + blanks, sign}
          << BodyParagraph{QStringLiteral("记录人:") + blanks, sign};
  } else {
    paras << BodyParagraph{QString(), body};
  }
  return paras;
}

// The count text is built even when hidden; countShown alone decides whether it prints. Fields
// with an empty printKey are skipped, and the stored value is read through the field's member
// pointer.
TitleTexts titleTexts(const TranscriptPrintRecord &r, const PrintSettings &s) {
  const Variant v = variantOf(s);
  TitleTexts t;
  t.unitName = s.UnitName;
  t.title = s.PrintTitle;
  t.countShown = s.PrintCountStyle != QStringLiteral("不打印");
  t.count = PrintedCount(r.transcript.thcs, s.PrintCountStyle);
  t.labels = Labels(v);
  for (const TranscriptField &f : TranscriptFields()) {
    const QString key = QString::fromLatin1(f.printKey);
    if (key.isEmpty()) continue;
    const QString &stored = r.transcript.*f.value;
    switch (f.kind) {
    case FieldKind::Time:
      t.values.insert(key, PrintedTime(r, s));
      break;
    case FieldKind::Date:
      t.values.insert(key, ShownBirthDate(stored, DateFormat));
      break;
    default:
      // A particular typed on several lines prints on its one line, each
      // line break (and tab) a blank; shrink-to-fit then fits the whole.
      t.values.insert(key, printable::OneLineText(stored));
    }
  }
  return t;
}

// A hanging indent becomes a left indent with the opposite first-line indent: 30 pt gives left 30
// and first line −30, so the first line starts at the margin and the rest hang. Every body
// paragraph shares one style and the 34 pt minimum spacing.
FlowDocument flowOf(const Variant v, const TitleTexts &title, const QVector<BodyParagraph> &body,
                    const PrintSettings &s, const QString &signLabel, const QPageLayout &layout) {
  FlowDocument flow = FormFlow(v, title, signLabel, layout);
  const TextStyle bodyStyle{bodyFace(s), qreal(BodyPointSize(s)), false};
  for (const BodyParagraph &p : body) {
    FlowParagraph fp;
    fp.align = p.format.align;
    fp.leftIndentPt = p.format.hangingIndentPt;
    fp.firstLineIndentPt = -p.format.hangingIndentPt;
    fp.rightIndentPt = p.format.rightIndentPt;
    fp.minLineSpacingPt = MinLineSpacingPt;
    fp.runs << FlowRun{printable::BodyParagraphText(p.text), bodyStyle, false};
    flow.paragraphs << fp;
  }
  return flow;
}

// The heights (mm from the printable area's top) of the ruled lines of a
// page: one under each body line, then on at the body's line pitch down to
// the body's bottom, so empty writing lines are ruled too. The text sits on
// the bottom of its line; its rule runs a little lower, clear of the ink.
QVector<qreal> rulingHeights(const BodyLayout &body, qreal top, int first, int count, qreal bottom) {
  QVector<qreal> ys;
  qreal y = top;
  auto ruleUnder = [&](qreal lineBottom) { ys << qMin(lineBottom + RuleBelowTextMm, bottom); };
  for (int l = first; l < first + count; ++l) ruleUnder(y += body.lineHeightMm(l));
  const qreal pitch = count > 0 ? body.lineHeightMm(first + count - 1) : BodyLineMm;
  while (y + pitch <= bottom + 1e-6) ruleUnder(y += pitch);
  return ys;
}

} // namespace

// Copies the shared values at call time; later changes to them do not reach the returned settings.
PrintSettings PrintSettings::FromShared() {
  PrintSettings s;
  s.longDatetime = ::longDatetime;
  s.UnitName = ::UnitName;
  s.PrintTitle = ::PrintTitle;
  s.PrintBodyFontName = ::PrintBodyFontName;
  s.PrintBodyFontSize = ::PrintBodyFontSize;
  s.PrintIndent = ::PrintIndent;
  s.PrintSignBlock = ::PrintSignBlock;
  s.PrintSignLabel = ::PrintSignLabel;
  s.PrintCountStyle = ::PrintCountStyle;
  s.PrintRuling = ::PrintRuling;
  s.PrintLine = ::PrintLine;
  s.PrintSignHint = ::PrintSignHint;
  return s;
}

// Any other style, including "不打印", gives empty text; the Arabic style returns the count
// untrimmed.
QString PrintedCount(const QString &count, const QString &countStyle) {
  if (count.isEmpty()) return {};
  if (countStyle == QStringLiteral("打印(阿拉伯数字[1])")) return count;
  if (countStyle == QStringLiteral("打印(中文数字[一])")) {
    // Only a whole number has Chinese numerals; anything else prints as typed.
    bool ok = false;
    // " 12 " prints as NumberToChinese(12); "-1", "12a" or 1000000000000 print as typed.
    const qlonglong n = TrimText(count).toLongLong(&ok);
    if (ok && n >= 0 && n < 1000000000000LL) return NumberToChinese(double(n));
    return count;
  }
  return {};
}

QString PrintedTime(const TranscriptPrintRecord &record, const PrintSettings &settings) {
  if (variantOf(settings) == Variant::DateOnly) return dateText(record.start, DateFormat);
  return dateText(record.start, DateTimeFormat) + QStringLiteral(" 至 ") +
         dateText(record.end, DateTimeFormat);
}

int BodyPointSize(const PrintSettings &settings) {
  return FontSizeNameToPoints(settings.PrintBodyFontSize);
}

QString SignHintText(const PrintSettings &settings) {
  return settings.PrintSignHint.isEmpty() ? DefaultSignHint : settings.PrintSignHint;
}

QString SignDateText(const TranscriptPrintRecord &record) {
  return dateText(record.end, DateFormat) + QStringLiteral("  ");
}


QPageLayout TranscriptPageLayout(const PrintSettings &settings) {
  return FormPageLayout(variantOf(settings));
}

bool TranscriptFitsPage(const PrintSettings &settings, const QPageLayout &layout, QString *why) {
  // The height checked is the title band, one body line with its gaps above and below, and the
  // footer: 123.5 + 11.99 + 0.53 + 12 ≈ 148.02 mm, reported as 148.1.
  return FitsPage(variantOf(settings), layout, BodyLineMm + 2 * BodyGapY, why);
}

report::Document BuildTranscriptReport(const TranscriptPrintRecord &record,
                                       const PrintSettings &settings, const QPageLayout &pageLayout) {
  const Variant v = variantOf(settings);
  const QPageLayout layout = pageLayout.isValid() ? pageLayout : FormPageLayout(v);
  const Ruling ruling = rulingOf(settings);
  const TitleTexts title = titleTexts(record, settings);
  const QVector<BodyParagraph> paragraphs = bodyParagraphs(record, settings);
  const QString signLabel = settings.PrintSignLabel == QStringLiteral("无")
                                ? QString()
                                : QStringLiteral("询问对象(签名或押印):");

  BodyStyle style;
  style.family = bodyFace(settings);
  style.pointSize = BodyPointSize(settings);
  style.minLineSpacingPt = MinLineSpacingPt;
  auto body = std::make_shared<const BodyLayout>(paragraphs, style, FormWidth(v) - 2 * BodyGapX);

  const Page blank = NewPage(layout);
  const qreal bottom = FooterTop(blank) - BodyGapY;
  const qreal firstTop = TitleBandHeight + BodyGapY;
  const qreal laterTop = PageHeaderHeight + BodyGapY;
  const auto ranges = body->paginate(bottom - firstTop, bottom - laterTop);

  Document doc;
  for (int i = 0; i < ranges.size(); ++i) {
    Page page = blank;
    const qreal top = i == 0 ? firstTop : laterTop;
    const auto [first, count] = ranges.at(i);
    AddRuling(page, ruling, rulingHeights(*body, top, first, count, bottom));
    if (i == 0)
      AddTitleBand(page, v, title);
    else
      AddPageHeader(page);
    page.items << BodyItem{QPointF(BodyGapX, top), body, first, count};
    AddFooter(page, v, i + 1, ranges.size(), signLabel);
    doc.pages << page;
  }
  doc.flow = flowOf(v, title, paragraphs, settings, signLabel, layout);
  return doc;
}

// ---- blank transcripts ------------------------------------------------------

report::Document BuildBlankTranscript(const QString &unitName, const QString &printLine,
                                      int pageCount, const QPageLayout &pageLayout) {
  // The count is clamped to 1 … BlankPageCountMax, so zero or a negative count gives one page.
  // Heights not above the footer's top less 1 px are dropped here, and AddRuling drops those too
  // near the footer. The flow copy has no body and no sign label.
  const Variant v = Variant::Blank;
  const QPageLayout layout = pageLayout.isValid() ? pageLayout : FormPageLayout(v);
  TitleTexts title;
  title.unitName = unitName;
  title.title = QStringLiteral("询 问 笔 录");
  title.labels = Labels(v);
  const Ruling ruling = printLine == QLatin1String("0") ? Ruling::None : Ruling::Dashed;

  // The first page holds 15 writing rows and every further page 30; the rows
  // are blank, so the pages are all that is left of them.
  const int pages = qBound(1, pageCount, BlankPageCountMax);
  Document doc;
  for (int i = 0; i < pages; ++i) {
    Page page = NewPage(layout);
    // The ruled sheet's lines, 45 px apart from 65 px down, as far as the
    // footer leaves room; the title block masks those it covers.
    QVector<qreal> ys;
    for (int k = 0; k < RulingLineCount; ++k) {
      const qreal y = (RulingFirstLinePx + RulingPitchPx * k) * Pixel;
      if (y < FooterTop(page) - BodyGapY) ys << y;
    }
    AddRuling(page, ruling, ys);
    if (i == 0)
      AddTitleBand(page, v, title);
    else
      AddPageHeader(page);
    AddFooter(page, v, i + 1, pages, QString());
    doc.pages << page;
  }
  doc.flow = FormFlow(v, title, QString(), layout);
  return doc;
}

bool BlankFitsPage(const QPageLayout &layout, QString *why) {
  // Unlike the transcript, one body line without gaps: 123.5 + 11.99 + 12 ≈ 147.49 mm, reported as
  // 147.5.
  return FitsPage(Variant::Blank, layout, BodyLineMm, why);
}

QPageLayout BlankPageLayout() { return FormPageLayout(Variant::Blank); }

// The trimmed text must parse as an int and only the upper bound is checked, so "0" or "-3" pass
// and BuildBlankTranscript then makes one page. On failure *pageCount is left as it was; either
// pointer may be null.
bool ParseBlankPageCount(const QString &text, int *pageCount, QString *message) {
  bool ok = false;
  const int n = TrimText(text).toInt(&ok);
  if (!ok) {
    if (message) *message = QStringLiteral("空白笔录页数必须是整数，请重新输入。");
    return false;
  }
  if (n > BlankPageCountMax) {
    if (message)
      *message = QStringLiteral("空白笔录页数不能超过%1页，请重新输入。").arg(BlankPageCountMax);
    return false;
  }
  if (pageCount) *pageCount = n;
  return true;
}
