#pragma once
// The printed transcript: the office's ruled A4 form built as report pages
// from a plain record of the transcript and the print settings. No widget is
// involved; the preview window, tests and the blank form all use this.
#include "platform/report/ReportModel.h"
#include "transcript/core/TranscriptRecord.h"

#include <QDateTime>
#include <QPageLayout>
#include <QString>
#include <QStringList>

// What is printed of one transcript: its values as a save stores them, the
// interview times with the time of day the editor shows, and its text.
struct TranscriptPrintRecord {
  TranscriptRecord transcript;
  QDateTime start;
  QDateTime end;
  QStringList lines;  // the editor's text, one entry per line
};

// The print settings as the shared values hold them (section "printinfo" of
// sys/dwsz.ini, and two unit settings). Compared exactly, untrimmed.
struct PrintSettings {
  QString longDatetime;       // "0": date-only form; anything else: date and time
  QString UnitName;           // first title line
  QString PrintTitle;         // second title line ("blmc")
  QString PrintBodyFontName;  // "zt"
  QString PrintBodyFontSize;  // "dx", a Chinese size name
  QString PrintIndent;        // "sj": "有" hangs continuation lines 30 pt
  QString PrintSignBlock;     // "qm": "有" appends the signature block
  QString PrintSignLabel;     // "thqm": "无" hides the footer signature label
  QString PrintCountStyle;    // "cs": "不打印" / "打印(阿拉伯数字[1])" / "打印(中文数字[一])"
  QString PrintRuling;        // "gs": "带虚线" / "带实线" / anything else: none
  QString PrintLine;          // "printline": "0" hides the ruling
  QString PrintSignHint;      // "dyqmts": the preview's signature statement

  // The program's shared values as they are now.
  static PrintSettings FromShared();
};

// The whole transcript, laid out and split into pages: the title block on
// page 1 (with its masks), the page header rule on later pages, the body
// with a ruled line under each of its lines and under the empty writing
// lines down to the footer, the footer "第 N 页 共 M 页" with the signature label, and the
// flow view for RTF.
// On the form's own page (A4 portrait) unless a valid pageLayout says
// otherwise; see TranscriptFitsPage.
report::Document BuildTranscriptReport(const TranscriptPrintRecord &record,
                                       const PrintSettings &settings,
                                       const QPageLayout &pageLayout = QPageLayout());

// The form's own page for these settings, and whether the form fits another
// page layout (if not, *why says what it needs, in Chinese).
QPageLayout TranscriptPageLayout(const PrintSettings &settings);
bool TranscriptFitsPage(const PrintSettings &settings, const QPageLayout &layout, QString *why);

// The interview count as printed: empty when the count is hidden or empty;
// the count as typed for the Arabic style; Chinese numerals for the Chinese
// style when the count is a whole number from 0, otherwise as typed.
QString PrintedCount(const QString &count, const QString &countStyle);

// The start/end time text of the header: "yyyy年M月d日" for the date-only
// form, "yyyy年M月d日h时m分 至 yyyy年M月d日h时m分" otherwise.
QString PrintedTime(const TranscriptPrintRecord &record, const PrintSettings &settings);

// The body's font size in points for a size name (the stored default "16",
// which is no size name, gives 16).
int BodyPointSize(const PrintSettings &settings);

// The preview's signature statement: PrintSignHint, or the default statement
// "以上笔录我已看过，与我所说的相符。" when it is empty.
QString SignHintText(const PrintSettings &settings);
// The signature date line under the statement: the end date as
// "yyyy年M月d日" followed by two blanks.
QString SignDateText(const TranscriptPrintRecord &record);

// ---- blank transcripts ------------------------------------------------------

// Empty forms for handwriting: the title block with the unit name, the title
// "询 问 笔 录" and empty particulars, ruling unless printLine is "0", and
// a footer with blanks for the page numbers. pageCount <= 0 gives the title
// block alone on one page; more than BlankPageCountMax gives that many.
report::Document BuildBlankTranscript(const QString &unitName, const QString &printLine,
                                      int pageCount, const QPageLayout &pageLayout = QPageLayout());
QPageLayout BlankPageLayout();
bool BlankFitsPage(const QPageLayout &layout, QString *why);

// The most pages one blank-transcript print makes.
constexpr int BlankPageCountMax = 200;

// The page box's text as a page count: a whole number up to BlankPageCountMax.
// Otherwise false with the message to show in *message.
bool ParseBlankPageCount(const QString &text, int *pageCount, QString *message);
