// The printed transcript: header values, body, pages, ruling, masks, footer,
// count styles, signature block, shrink-to-fit and the exports.
#include "ReportProbe.h"
#include "TranscriptSample.h"

#include "platform/report/ReportExport.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/RulingPicture.h"
#include "platform/report/TextFind.h"
#include "support/OfficeText.h"

#include <QElapsedTimer>
#include <QPageLayout>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

Q_DECLARE_METATYPE(RowKind)

namespace {

constexpr qreal MmPerPt = 25.4 / 72;

const BodyItem *bodyOf(const Page &page) {
  for (const Item &item : page.items)
    if (const auto *b = std::get_if<BodyItem>(&item)) return b;
  return nullptr;
}

// The text item whose text is exactly s on the page, or null.
const TextItem *textItem(const Page &page, const QString &s) {
  for (const Item &item : page.items)
    if (const auto *t = std::get_if<TextItem>(&item); t && t->text == s) return t;
  return nullptr;
}

// Body lines of the whole document, in order.
QStringList bodyLines(const Document &doc) {
  QStringList out;
  for (const Page &page : doc.pages)
    if (const BodyItem *b = bodyOf(page))
      for (int i = b->firstLine; i < b->firstLine + b->lineCount; ++i) out << b->body->lineText(i);
  return out;
}

// The transcript exported to name.pdf in dir; empty, after saying why,
// when the export failed.
QString exportedPdf(const QTemporaryDir &dir, const TranscriptPrintRecord &r, const PrintSettings &s,
                    const QString &name) {
  const QString pdf = dir.filePath(name + ".pdf");
  QString error;
  if (ExportPdf(BuildTranscriptReport(r, s), pdf, &error)) return pdf;
  qWarning("%s", qPrintable(error));
  return {};
}

struct PdfWord {
  QString text;
  qreal xMin, xMax, yMin;
};

// The words of a PDF with their boxes in points, in reading order.
QVector<PdfWord> pdfWords(const QString &pdf) {
  QProcess p;
  p.start("pdftotext", {"-bbox", pdf, "-"});
  p.waitForFinished(30000);
  QVector<PdfWord> words;
  const QRegularExpression word(QStringLiteral(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
  for (auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    words << PdfWord{m.captured(4), m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble()};
  }
  return words;
}

// The PDF's text lines, blanks folded, empty lines left out.
QStringList pdfLines(const QString &pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(30000);
  QStringList lines;
  for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
    if (!line.simplified().isEmpty()) lines << line.simplified();
  return lines;
}

TranscriptPrintRecord emptyLines(int n) {
  TranscriptPrintRecord r = SampleRecord(0);
  r.lines = QStringList(n, QString());
  return r;
}

} // namespace

class TstTranscriptReport : public QObject {
  Q_OBJECT

private slots:
  void pdfHoldsHeaderBodyAndPageNumbers();
  void settingsTable_data();
  void settingsTable();
  void rulingRowsAndMasks_data();
  void rulingRowsAndMasks();
  void lastRuleClearsTheFooter_data();
  void lastRuleClearsTheFooter();
  void controlCharactersPrintNoBox_data();
  void controlCharactersPrintNoBox();
  void tabReachesTheNextStop();
  void everyTextLineHasItsRule();
  void printedCount_data();
  void printedCount();
  void printedTime();
  void signatureBlock();
  void hangingIndent_data();
  void hangingIndent();
  void bodyFontAndSize();
  void bracketsPrintLiterally();
  void privateUseCharactersPrintAsTyped();
  void storedValuesOnTheForm();
  void anyStoredFaceReadsBackAsTyped_data();
  void anyStoredFaceReadsBackAsTyped();
  void multiLineParticularPrintsOnOneLine_data();
  void multiLineParticularPrintsOnOneLine();
  void shrinkToFit_data();
  void shrinkToFit();
  void laterPagesHaveHeaderRuleNotTitle();
  void emptyTranscriptIsOnePage();
  void rtfReadByLibreOffice();
};

void TstTranscriptReport::pdfHoldsHeaderBodyAndPageNumbers() {
  QTemporaryDir dir;
  const TranscriptPrintRecord record = SampleRecord(12);
  const Document doc = BuildTranscriptReport(record, SampleSettings());
  QCOMPARE(doc.pages.size(), 3);
  const QString pdf = dir.filePath("笔录.pdf");
  QString error;
  QVERIFY2(ExportPdf(doc, pdf, &error), qPrintable(error));
  const QString text = PdfText(pdf);
  for (const QString &s : {QStringLiteral("某某县公安局"), QStringLiteral("询 问 笔 录"),
                           QStringLiteral("询问时间: 2017年3月5日9时5分 至 2017年3月5日10时30分"),
                           QStringLiteral("询问地点:县公安局执法办案中心第三询问室"),
                           QStringLiteral("张伟"), QStringLiteral("410102198507121234"),
                           QStringLiteral("郑州市金水区花园路88号3单元502室"),
                           QStringLiteral("答：以前不认识，也没有任何经济往来，这是第一次见面。"),
                           QStringLiteral("第 1 页 共 3 页"), QStringLiteral("第 2 页 共 3 页"),
                           QStringLiteral("第 3 页 共 3 页"), QStringLiteral("询问对象(签名或押印):"),
                           QStringLiteral("被询问人:")})
    QVERIFY2(text.contains(s), qPrintable(s));
  // The count in Chinese numerals.
  QVERIFY(textItem(doc.pages.first(), QStringLiteral("二")));
}

void TstTranscriptReport::settingsTable_data() {
  QTest::addColumn<QString>("longDatetime");
  QTest::addColumn<QString>("countStyle");
  QTest::addColumn<QString>("signLabel");
  QTest::addColumn<QString>("ruling");
  const QStringList counts = {"不打印", "打印(阿拉伯数字[1])", "打印(中文数字[一])"};
  for (const QString dt : {"0", "1", ""})
    for (const QString &cs : counts)
      for (const QString label : {"签名左下角", "无"})
        for (const QString ruling : {"带虚线", "带实线", "不带线"})
          QTest::addRow("dt%s %s %s %s", qPrintable(dt), qPrintable(cs), qPrintable(label),
                        qPrintable(ruling))
              << dt << cs << label << ruling;
}

void TstTranscriptReport::settingsTable() {
  QFETCH(QString, longDatetime);
  QFETCH(QString, countStyle);
  QFETCH(QString, signLabel);
  QFETCH(QString, ruling);
  PrintSettings s = SampleSettings();
  s.longDatetime = longDatetime;
  s.PrintCountStyle = countStyle;
  s.PrintSignLabel = signLabel;
  s.PrintRuling = ruling;
  TranscriptPrintRecord r = SampleRecord(12);
  r.transcript.thcs = "12";
  const Document doc = BuildTranscriptReport(r, s);
  QCOMPARE(doc.pages.size(), 3);
  const Page &first = doc.pages.first();

  const bool dateOnly = longDatetime == "0";
  QCOMPARE(bool(textItem(first, "时间:")), dateOnly);
  QCOMPARE(bool(textItem(first, "询问时间:")), !dateOnly);
  QCOMPARE(bool(textItem(first, dateOnly ? "工作单位、职务:" : "工作单位及职务:")), true);
  QVERIFY(textItem(first, dateOnly ? "2017年3月5日" : "2017年3月5日9时5分 至 2017年3月5日10时30分"));

  // The count group: "第" count "次" in the title band, above the particulars.
  const TextItem *countWord = textItem(first, "次");
  const QString count = countStyle.contains("阿拉伯") ? "12" : countStyle.contains("中文") ? "十二" : "";
  QCOMPARE(bool(countWord), !count.isEmpty());
  QCOMPARE(bool(textItem(first, count.isEmpty() ? "十二" : count)), !count.isEmpty());
  if (countWord) QVERIFY(countWord->box.top() < 25);

  const QString label = "询问对象(签名或押印):";
  for (const Page &page : doc.pages) {
    QCOMPARE(bool(textItem(page, label)), signLabel != "无");
    if (const TextItem *t = textItem(page, label)) QVERIFY(t->box.top() > 240);
  }

  // The ruling lies behind the page: one style of line, or none at all.
  for (const Page &page : doc.pages) {
    QVERIFY(page.background.picture.isNull());
    QCOMPARE(page.background.rules.isEmpty(), ruling == "不带线");
    for (const LineItem &rule : page.background.rules)
      QCOMPARE(rule.style, ruling == "带虚线" ? LineStyle::Dashed : LineStyle::Solid);
  }
}

void TstTranscriptReport::rulingRowsAndMasks_data() {
  QTest::addColumn<QString>("longDatetime");
  QTest::addColumn<QString>("ruling");
  QTest::addColumn<QString>("printLine");
  QTest::addColumn<RowKind>("kind");
  QTest::newRow("date only, dashed") << "0" << "带虚线" << "1" << RowKind::Dashed;
  QTest::newRow("date and time, dashed, printline empty") << "1" << "带虚线" << "" << RowKind::Dashed;
  QTest::newRow("date only, solid") << "0" << "带实线" << "1" << RowKind::Solid;
  QTest::newRow("date and time, solid") << "1" << "带实线" << "1" << RowKind::Solid;
  QTest::newRow("no lines") << "1" << "不带线" << "1" << RowKind::Blank;
  QTest::newRow("solid, printline 0") << "0" << "带实线" << "0" << RowKind::Blank;
  QTest::newRow("dashed, printline 0") << "1" << "带虚线" << "0" << RowKind::Blank;
}

void TstTranscriptReport::rulingRowsAndMasks() {
  QFETCH(QString, longDatetime);
  QFETCH(QString, ruling);
  QFETCH(QString, printLine);
  QFETCH(RowKind, kind);
  PrintSettings s = SampleSettings();
  s.longDatetime = longDatetime;
  s.PrintRuling = ruling;
  s.PrintLine = printLine;
  s.PrintSignBlock = "无";
  const Document doc = BuildTranscriptReport(emptyLines(40), s);
  QVERIFY(doc.pages.size() >= 2);

  // Page 1: no ruling shows through the title block; below it the ten
  // writing lines of 34 pt each have their rule, 1 mm under the line, but
  // the tenth: its rule would lie 0.3 mm above the footer's thick rule, which
  // underlines that line instead.
  const QImage first = ProbeImage(doc.pages.at(0));
  for (int k = 0; k < 10; ++k) {
    const RowKind row = RulingRow(first, doc.pages.at(0), k);
    QVERIFY2(row != RowKind::Dashed && row != RowKind::Solid, qPrintable(QString("page 1 line %1").arg(k)));
  }
  for (int n = 1; n <= 10; ++n)
    QVERIFY2(RuleAt(first, doc.pages.at(0), 124.7646 + n * 11.9944) == (n <= 9 ? kind : RowKind::Blank),
             qPrintable(QString("page 1 line %1").arg(n)));
  // Later pages: twenty writing lines under the top rule, nineteen rules
  // (the twentieth again left to the footer's rule).
  const QImage second = ProbeImage(doc.pages.at(1));
  for (int n = 1; n <= 20; ++n)
    QVERIFY2(RuleAt(second, doc.pages.at(1), 4.7646 + n * 11.9944) == (n <= 19 ? kind : RowKind::Blank),
             qPrintable(QString("page 2 line %1").arg(n)));
}

// On a full page the last writing rule keeps clear of the footer's thick
// rule, at least 1.5 mm of white between them, and no more than one
// writing line is left to the footer's rule: read off the rendered page.
void TstTranscriptReport::lastRuleClearsTheFooter_data() {
  QTest::addColumn<QString>("ruling");
  QTest::addColumn<QPageLayout>("layout");
  QTest::addColumn<int>("page");  // 0-based
  const QMarginsF form(19.999854, 19.999854, 18.676938, 20.0);
  const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, form, QPageLayout::Millimeter);
  const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait, form, QPageLayout::Millimeter);
  const QPageLayout landscape(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(20, 10, 20, 10),
                              QPageLayout::Millimeter);
  for (const QString ruling : {"带虚线", "带实线"}) {
    QTest::addRow("%s A4 page 1", qPrintable(ruling)) << ruling << a4 << 0;
    QTest::addRow("%s A4 page 2", qPrintable(ruling)) << ruling << a4 << 1;
    QTest::addRow("%s Letter page 2", qPrintable(ruling)) << ruling << letter << 1;
    QTest::addRow("%s A4 landscape page 2", qPrintable(ruling)) << ruling << landscape << 1;
  }
}

void TstTranscriptReport::lastRuleClearsTheFooter() {
  QFETCH(QString, ruling);
  QFETCH(QPageLayout, layout);
  QFETCH(int, page);
  PrintSettings s = SampleSettings();
  s.PrintRuling = ruling;
  s.PrintSignBlock = "无";
  const Document doc = BuildTranscriptReport(emptyLines(80), s, layout);
  QVERIFY(doc.pages.size() > page + 1);  // a full page
  const Page &p = doc.pages.at(page);
  const QImage image = ProbeImage(p);
  const qreal px = PixelsPerMm(192);
  const int x0 = int((p.margins.left() + 5) * px), x1 = int((p.margins.left() + 160) * px);
  auto ruled = [&](int y) {
    int dark = 0;
    for (int x = x0; x <= x1; ++x) dark += qGray(image.pixel(x, y)) < 200;
    return dark > (x1 - x0) / 5;
  };
  // From the footer's words upwards: the thick rule, white, the last rule.
  const qreal printableHeight = p.paper.height() - p.margins.top() - p.margins.bottom();
  int y = int((p.margins.top() + printableHeight - 12 + 2) * px);
  while (!ruled(y)) --y;
  while (ruled(y)) --y;
  const int whiteBottom = y;
  while (y > 0 && !ruled(y)) --y;
  const qreal whiteMm = (whiteBottom - y) / px;
  QVERIFY2(whiteMm >= 1.5, qPrintable(QString::number(whiteMm)));
  QVERIFY2(whiteMm < 1.5 + 11.9944 + 1, qPrintable(QString::number(whiteMm)));
}

// Text lines and ruling keep one pitch: every line of a full later page
// sits on a clean rule of its own, with its ink in the space between that
// rule and the one above; the last line's rule is the footer's thick rule
// (its own would nearly touch it).
void TstTranscriptReport::everyTextLineHasItsRule() {
  const Document doc = BuildTranscriptReport(SampleRecord(20), SampleSettings());
  QVERIFY(doc.pages.size() >= 3);
  for (int p = 1; p < doc.pages.size() - 1; ++p) {
    const Page &page = doc.pages.at(p);
    QCOMPARE(bodyOf(page)->lineCount, 20);
    const QImage image = ProbeImage(page);
    const qreal px = PixelsPerMm(192);
    for (int n = 1; n <= 20; ++n) {
      const qreal rule = 4.7646 + n * 11.9944;
      QVERIFY2(RuleAt(image, page, rule) == (n <= 19 ? RowKind::Dashed : RowKind::Blank),
               qPrintable(QString("page %1 line %2").arg(p + 1).arg(n)));
      int ink = 0;
      for (int y = int((page.margins.top() + rule - 11.9944) * px) + 3; y < int((page.margins.top() + rule) * px) - 1; ++y)
        for (int x = int(page.margins.left() * px); x < int((page.margins.left() + 150) * px); ++x)
          ink += qGray(image.pixel(x, y)) < 128;
      QVERIFY2(ink > 200, qPrintable(QString("page %1 line %2: no text above its rule").arg(p + 1).arg(n)));
    }
  }
}

void TstTranscriptReport::printedCount_data() {
  QTest::addColumn<QString>("count");
  QTest::addColumn<QString>("style");
  QTest::addColumn<QString>("printed");
  const QString arabic = "打印(阿拉伯数字[1])", chinese = "打印(中文数字[一])";
  QTest::newRow("chinese 12") << "12" << chinese << "十二";
  QTest::newRow("chinese 1") << "1" << chinese << "一";
  QTest::newRow("chinese 0") << "0" << chinese << "零";
  QTest::newRow("chinese 105") << "105" << chinese << "一百零五";
  QTest::newRow("chinese blanks round a whole number") << " 3 " << chinese << "三";
  QTest::newRow("chinese not whole: as typed") << "3.5" << chinese << "3.5";
  QTest::newRow("chinese not a number: as typed") << "第二" << chinese << "第二";
  QTest::newRow("chinese negative: as typed") << "-1" << chinese << "-1";
  QTest::newRow("arabic as typed") << " 12 " << arabic << " 12 ";
  QTest::newRow("empty count") << "" << chinese << "";
  QTest::newRow("not printed") << "12" << "不打印" << "";
  QTest::newRow("unknown style") << "12" << "" << "";
}

void TstTranscriptReport::printedCount() {
  QFETCH(QString, count);
  QFETCH(QString, style);
  QFETCH(QString, printed);
  QCOMPARE(PrintedCount(count, style), printed);
}

void TstTranscriptReport::printedTime() {
  TranscriptPrintRecord r;
  r.start = QDateTime(QDate(2017, 3, 5), QTime(9, 5, 7));
  r.end = QDateTime(QDate(2017, 3, 5), QTime(10, 30));
  PrintSettings s;
  s.longDatetime = "0";
  QCOMPARE(PrintedTime(r, s), QString("2017年3月5日"));
  s.longDatetime = "1";
  QCOMPARE(PrintedTime(r, s), QString("2017年3月5日9时5分 至 2017年3月5日10时30分"));
  s.longDatetime = "yes";  // anything but "0" is date and time
  QCOMPARE(PrintedTime(r, s), QString("2017年3月5日9时5分 至 2017年3月5日10时30分"));
  QCOMPARE(SignDateText(r), QString("2017年3月5日  "));
  QCOMPARE(SignHintText(s), QString("以上笔录我已看过，与我所说的相符。"));
  s.PrintSignHint = "以上笔录我看过，和我说的一样。";
  QCOMPARE(SignHintText(s), s.PrintSignHint);
}

void TstTranscriptReport::signatureBlock() {
  PrintSettings s = SampleSettings();
  TranscriptPrintRecord r = SampleRecord(1);
  const QString blanks(13, ' ');
  const Document doc = BuildTranscriptReport(r, s);
  const QStringList lines = bodyLines(doc);
  QCOMPARE(lines.mid(lines.size() - 6),
           QStringList({"   ", "询问人:" + blanks, "    ", "    ", "被询问人:" + blanks, "记录人:" + blanks}));
  const BodyItem *body = bodyOf(doc.pages.last());
  const int last = body->firstLine + body->lineCount - 1;
  for (int line = last - 4; line <= last; ++line) {
    const QRectF r = body->body->textRectMm(line, 0, body->body->lineText(line).size());
    QVERIFY2(qAbs(r.right() - (body->body->widthMm() - 100 * MmPerPt)) < 0.3, qPrintable(QString::number(r.right())));
  }
  // The three-blank line keeps the body's format: it starts at the left.
  QVERIFY(body->body->textRectMm(last - 5, 0, 1).left() < 0.1);

  s.PrintSignBlock = "无";
  const QStringList plain = bodyLines(BuildTranscriptReport(r, s));
  QCOMPARE(plain.last(), QString());  // the line break after the text's last line
  QVERIFY(!plain.join("").contains("询问人:"));
}

void TstTranscriptReport::hangingIndent_data() {
  QTest::addColumn<QString>("indent");
  QTest::addColumn<qreal>("secondLineMm");
  QTest::newRow("有") << "有" << 30 * MmPerPt;
  QTest::newRow("无") << "无" << 0.0;
}

void TstTranscriptReport::hangingIndent() {
  QFETCH(QString, indent);
  QFETCH(qreal, secondLineMm);
  PrintSettings s = SampleSettings();
  s.PrintIndent = indent;
  s.PrintBodyFontSize = "小三";  // 15 pt: "问：" is 30 pt wide
  TranscriptPrintRecord r = SampleRecord(0);
  r.lines << QStringLiteral("问：") + QString(50, QChar(0x6D4B));
  const Document doc = BuildTranscriptReport(r, s);
  const BodyItem *body = bodyOf(doc.pages.first());
  QCOMPARE(body->body->paragraphOfLine(1), 0);  // the question wrapped
  QVERIFY(qAbs(body->body->textRectMm(1, 0, 1).left() - secondLineMm) < 0.05);
  if (indent == "有")  // under the first character after "问："
    QVERIFY(qAbs(body->body->textRectMm(0, 2, 1).left() - secondLineMm) < 0.3);
}

void TstTranscriptReport::bodyFontAndSize() {
  PrintSettings s = SampleSettings();
  s.PrintBodyFontName = "楷体";
  s.PrintBodyFontSize = "四号";
  const Document doc = BuildTranscriptReport(SampleRecord(1), s);
  const BodyItem *body = bodyOf(doc.pages.first());
  QCOMPARE(body->body->style().family, QString("楷体"));
  QCOMPARE(body->body->style().pointSize, 14.0);
  QCOMPARE(body->body->style().minLineSpacingPt, 34.0);
  s.PrintBodyFontSize = "16";  // the stored default, no size name
  QCOMPARE(BodyPointSize(s), 16);
  s.PrintBodyFontSize = "";
  QCOMPARE(BodyPointSize(s), 16);
  // The office's faces print with distinct installed faces.
  QVERIFY(ReportFamily("仿宋") != ReportFamily("宋体"));
  QVERIFY(ReportFamily("黑体") != ReportFamily("宋体"));
}

void TstTranscriptReport::bracketsPrintLiterally() {
  QTemporaryDir dir;
  TranscriptPrintRecord r = SampleRecord(0);
  r.lines << QStringLiteral("问：[DWQC] [Page#] [CS2] [1+1] [ 未知名称 ]") << QStringLiteral("答：金额[100]元");
  r.transcript.thdx_xm = "[thdx]";
  const Document doc = BuildTranscriptReport(r, SampleSettings());
  QString error;
  QVERIFY2(ExportPdf(doc, dir.filePath("b.pdf"), &error), qPrintable(error));
  const QString text = PdfText(dir.filePath("b.pdf"));
  QVERIFY(text.contains(QStringLiteral("问：[DWQC] [Page#] [CS2] [1+1] [ 未知名称 ]")));
  QVERIFY(text.contains(QStringLiteral("答：金额[100]元")));
  QVERIFY(text.contains(QStringLiteral("被询问人: [thdx]")));
  QCOMPARE(FindText(doc, "[DWQC]").size(), 1);
}

// Offices keep home-made characters of rare names in Unicode's private-use
// area: typed into the text and the particulars they print as themselves,
// none of them taken for a mark of the layout.
void TstTranscriptReport::privateUseCharactersPrintAsTyped() {
  QTemporaryDir dir;
  TranscriptPrintRecord r = SampleRecord(0);
  r.lines << QStringLiteral("问：\uE000\uE001\uE002\uE003\uE004\uE005是谁？")
          << QStringLiteral("\uE000答：张\uE001，住\uE005村。");
  r.transcript.thdx_xm = QStringLiteral("张\uE002\uE003");
  const QString pdf = exportedPdf(dir, r, SampleSettings(), "own");
  QVERIFY(!pdf.isEmpty());
  const QString text = PdfText(pdf);
  QVERIFY2(text.contains(QStringLiteral("问：\uE000\uE001\uE002\uE003\uE004\uE005是谁？")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("\uE000答：张\uE001，住\uE005村。")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("被询问人: 张\uE002\uE003")), qPrintable(text));
}

// The title block shows the transcript as it is stored: the birth date in
// Chinese, the fields the form has no place for nowhere.
void TstTranscriptReport::storedValuesOnTheForm() {
  TranscriptPrintRecord r = SampleRecord(1);
  r.transcript.thdx_zw = "某贸易公司\r\n销售经理";
  r.transcript.thdx_cym = "张小伟";
  r.transcript.thdx_gj = "中国";
  r.transcript.ajmc = "张伟被打案";
  const Document doc = BuildTranscriptReport(r, SampleSettings());
  const Page &first = doc.pages.first();
  for (const char *value : {"某贸易公司 销售经理", "1985年7月12日", "县公安局执法办案中心第三询问室",
                            "王建国、李明", "赵晓燕", "张伟", "男", "河南省郑州市", "群众", "大学本科",
                            "410102198507121234", "郑州市金水区花园路88号3单元502室", "13800138000"})
    QVERIFY2(textItem(first, QString::fromUtf8(value)), value);
  for (const char *absent : {"张小伟", "中国", "张伟被打案"}) QVERIFY2(!textItem(first, QString::fromUtf8(absent)), absent);
}

// Whatever face the settings name, an installed one whose PDF text would
// read as radicals included, the PDF's text reads back as typed.
void TstTranscriptReport::anyStoredFaceReadsBackAsTyped_data() {
  QTest::addColumn<QString>("face");
  for (const char *face : {"Noto Serif CJK SC", "Noto Sans CJK SC", "Noto Sans Mono CJK SC",
                           "Droid Sans Fallback", "AR PL UMing CN", "宋体", "仿宋", "楷体", "黑体",
                           "方正小标宋简体", ""})
    QTest::newRow(face) << QString::fromUtf8(face);
}

void TstTranscriptReport::anyStoredFaceReadsBackAsTyped() {
  QFETCH(QString, face);
  QTemporaryDir dir;
  PrintSettings s = SampleSettings();
  s.PrintBodyFontName = face;
  TranscriptPrintRecord r = SampleRecord(0);
  r.lines << QStringLiteral("问：安全生产执法人员示意长门见走了吗？") << QStringLiteral("答：页风飞马鱼鸟车贝龙齐齿黄青。");
  const QString pdf = exportedPdf(dir, r, s, "face");
  QVERIFY(!pdf.isEmpty());
  const QString text = PdfText(pdf);
  QVERIFY2(text.contains(QStringLiteral("问：安全生产执法人员示意长门见走了吗？")), qPrintable(text));
  QVERIFY(text.contains(QStringLiteral("答：页风飞马鱼鸟车贝龙齐齿黄青。")));
}

// A particular typed on several lines prints on the row of its label, the
// line breaks as blanks, shrunk until the whole of it fits its box.
void TstTranscriptReport::multiLineParticularPrintsOnOneLine_data() {
  QTest::addColumn<QString>("longDatetime");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("printed");
  QTest::addColumn<QString>("label");
  const QString twoLines = QStringLiteral("郑州市某贸易有限公司\n销售经理");
  QTest::newRow("date and time, LF") << "1" << twoLines << "郑州市某贸易有限公司 销售经理" << "工作单位及职务:";
  QTest::newRow("date only, CR LF") << "0" << QStringLiteral("郑州市某贸易有限公司\r\n销售经理")
                                    << "郑州市某贸易有限公司 销售经理" << "工作单位、职务:";
  QTest::newRow("three long lines") << "1"
                                    << QStringLiteral("河南省郑州市某某贸易有限公司\n华中区销售部\n副经理兼区域主管")
                                    << "河南省郑州市某某贸易有限公司 华中区销售部 副经理兼区域主管" << "工作单位及职务:";
  QTest::newRow("tab, vertical tab and pasted controls") << "1" << QStringLiteral("郑州市\t某贸易\x07有限\x1b公司\v销售经理")
                                                         << "郑州市 某贸易有限公司 销售经理" << "工作单位及职务:";
}

void TstTranscriptReport::multiLineParticularPrintsOnOneLine() {
  QFETCH(QString, longDatetime);
  QFETCH(QString, typed);
  QFETCH(QString, printed);
  QFETCH(QString, label);
  QTemporaryDir dir;
  PrintSettings s = SampleSettings();
  s.longDatetime = longDatetime;
  TranscriptPrintRecord r = SampleRecord(1);
  r.transcript.thdx_zw = typed;
  const Document doc = BuildTranscriptReport(r, s);
  const TextItem *value = textItem(doc.pages.first(), printed);
  QVERIFY(value);
  QVERIFY(value->style.pointSize <= 15);
  QVERIFY(TextWidthMm(printed, value->style) <= value->box.width());

  const QString pdf = dir.filePath("zw.pdf");
  QString error;
  QVERIFY2(ExportPdf(doc, pdf, &error), qPrintable(error));
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  QVERIFY(p.waitForFinished(30000));
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
  QStringList row = lines.filter(label);
  QCOMPARE(row.size(), 1);
  QCOMPARE(row.first().simplified(), (label + " " + printed).simplified());
}

// Control characters typed or pasted into the body print no box: a vertical
// tab or a line separator breaks the line, other controls are left out.
// Each transcript line is printed beside its clean twin; the PDF reads the
// same for both, and the twin's words are as wide (a box would widen them).
void TstTranscriptReport::controlCharactersPrintNoBox_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("clean");     // the same line as it should print; "|" breaks it
  QTest::addColumn<QStringList>("printed");
  QTest::newRow("pasted controls") << QStringLiteral("问：甲\x01乙\x07丙\x1b丁\x7f戊")
                                   << QStringLiteral("问：甲乙丙丁戊") << QStringList{"问：甲乙丙丁戊"};
  QTest::newRow("vertical tab") << QStringLiteral("答：上一行\x0b下一行") << QStringLiteral("答：上一行|下一行")
                                << QStringList{"答：上一行", "下一行"};
  QTest::newRow("line separator") << QStringLiteral("答：上一行\u2028下一行") << QStringLiteral("答：上一行|下一行")
                                  << QStringList{"答：上一行", "下一行"};
  QTest::newRow("stray CR and LF") << QStringLiteral("答：甲\r乙\n丙") << QStringLiteral("答：甲|乙|丙")
                                   << QStringList{"答：甲", "乙", "丙"};
}

void TstTranscriptReport::controlCharactersPrintNoBox() {
  QFETCH(QString, typed);
  QFETCH(QString, clean);
  QFETCH(QStringList, printed);
  QTemporaryDir dir;
  PrintSettings s = SampleSettings();
  s.PrintSignBlock = "无";
  s.PrintIndent = "无";
  TranscriptPrintRecord r = SampleRecord(0);
  r.lines << typed << clean.split('|');
  const QString pdf = exportedPdf(dir, r, s, "controls");
  QVERIFY(!pdf.isEmpty());
  const QStringList lines = pdfLines(pdf);
  const int at = lines.indexOf(printed.first());
  QVERIFY2(at >= 0, qPrintable(lines.join('\n')));
  QCOMPARE(lines.mid(at, 2 * printed.size()), printed + printed);

  // The body's words: the typed line's, then its twin's, equally wide.
  QVector<PdfWord> body;
  for (const PdfWord &w : pdfWords(pdf))
    if (w.yMin > 400 && w.yMin < 700) body << w;  // below the title block, above the footer
  QCOMPARE(body.size(), 2 * printed.size());
  for (int i = 0; i < printed.size(); ++i) {
    QCOMPARE(body.at(i).text, printed.at(i));
    QCOMPARE(body.at(printed.size() + i).text, printed.at(i));
    QVERIFY2(qAbs((body.at(i).xMax - body.at(i).xMin) -
                  (body.at(printed.size() + i).xMax - body.at(printed.size() + i).xMin)) < 0.5,
             qPrintable(printed.at(i)));
  }
}

// A tab is blank space up to the next half-inch stop: "A⇥B" prints B 36 pt
// right of A, "答：A⇥B" (past the first stop) 72 pt; the PDF reads a blank.
void TstTranscriptReport::tabReachesTheNextStop() {
  QTemporaryDir dir;
  PrintSettings s = SampleSettings();
  s.PrintSignBlock = "无";
  TranscriptPrintRecord r = SampleRecord(0);
  r.lines << QStringLiteral("A\tB") << QStringLiteral("答：A\tC");
  const QString pdf = exportedPdf(dir, r, s, "tab");
  QVERIFY(!pdf.isEmpty());
  const QStringList lines = pdfLines(pdf);
  QVERIFY2(lines.contains("A B") && lines.contains("答：A C"), qPrintable(lines.join('\n')));
  QHash<QString, PdfWord> words;
  for (const PdfWord &w : pdfWords(pdf)) words.insert(w.text, w);
  QVERIFY(words.contains("A") && words.contains("B") && words.contains("答：A") && words.contains("C"));
  QVERIFY2(qAbs(words["B"].xMin - words["A"].xMin - 36) < 1, qPrintable(QString::number(words["B"].xMin - words["A"].xMin)));
  QVERIFY2(qAbs(words["C"].xMin - words["答：A"].xMin - 72) < 1,
           qPrintable(QString::number(words["C"].xMin - words["答：A"].xMin)));
}

void TstTranscriptReport::shrinkToFit_data() {
  QTest::addColumn<int>("repeat");
  QTest::addColumn<QString>("size");  // "full", "smaller", "floor"
  QTest::newRow("short address") << 1 << "full";
  QTest::newRow("long address") << 2 << "smaller";
  QTest::newRow("far too long") << 100 << "floor";
}

void TstTranscriptReport::shrinkToFit() {
  QFETCH(int, repeat);
  QFETCH(QString, size);
  TranscriptPrintRecord r = SampleRecord(1);
  r.transcript.thdx_jtzz = r.transcript.thdx_jtzz.repeated(repeat);
  r.transcript.thr = r.transcript.thr.repeated(repeat);
  QElapsedTimer timer;
  timer.start();
  const Document doc = BuildTranscriptReport(r, SampleSettings());
  QVERIFY(timer.elapsed() < 2000);  // bounded: never loops on a text that cannot fit
  for (const QString &value : {r.transcript.thdx_jtzz, r.transcript.thr}) {
    const TextItem *t = textItem(doc.pages.first(), value);
    QVERIFY(t);
    if (size == "full") QCOMPARE(t->style.pointSize, 15.0);
    if (size == "smaller") {
      QVERIFY(t->style.pointSize < 15 && t->style.pointSize > 6);
      QVERIFY(TextWidthMm(value, t->style) <= t->box.width());
    }
    if (size == "floor") QCOMPARE(t->style.pointSize, 6.0);
  }
}

void TstTranscriptReport::laterPagesHaveHeaderRuleNotTitle() {
  const Document doc = BuildTranscriptReport(SampleRecord(12), SampleSettings());
  QCOMPARE(doc.pages.size(), 3);
  const Page &second = doc.pages.at(1);
  QVERIFY(!textItem(second, "某某县公安局"));
  QVERIFY(textItem(doc.pages.first(), "某某县公安局"));
  // A thick rule along the top of the page, and one over the footer.
  int thickRules = 0;
  for (const Item &item : second.items)
    if (const auto *l = std::get_if<LineItem>(&item); l && l->width > 0.5) {
      ++thickRules;
      QVERIFY(l->from.y() < 1 || qAbs(l->from.y() - 245.26) < 0.1);
      QVERIFY(qAbs(l->to.x() - l->from.x() - 171.32) < 0.01);
    }
  QCOMPARE(thickRules, 2);
  QCOMPARE(bodyOf(second)->topLeft.y() < 4, true);
  QCOMPARE(PageTexts(second).mid(PageTexts(second).indexOf("第")).mid(0, 6),
           QStringList({"第", "2", "页", "共", "3", "页"}));
}

void TstTranscriptReport::emptyTranscriptIsOnePage() {
  PrintSettings s = SampleSettings();
  s.PrintSignBlock = "无";
  const Document doc = BuildTranscriptReport(SampleRecord(0), s);
  QCOMPARE(doc.pages.size(), 1);
  QCOMPARE(bodyLines(doc), QStringList{QString()});
}

void TstTranscriptReport::rtfReadByLibreOffice() {
  QTemporaryDir dir;
  TranscriptPrintRecord r = SampleRecord(6);
  // A vertical tab breaks the line in the document too; pasted controls are
  // left out.
  r.lines << QStringLiteral("答：上一行\v下一行\x07。");
  const Document doc = BuildTranscriptReport(r, SampleSettings());
  const QString rtf = dir.filePath("笔录.rtf");
  QString error;
  QVERIFY2(ExportRtf(doc, rtf, &error), qPrintable(error));
  QString why;
  const QString text = OfficeText(rtf, dir.path(), &why);
  QVERIFY2(!text.isEmpty(), qPrintable(why));
  for (const QString &s : {QStringLiteral("某某县公安局"), QStringLiteral("被询问人:张伟"),
                           QStringLiteral("询问地点:县公安局执法办案中心第三询问室"),
                           QStringLiteral("问：请你把当天发生的事情经过详细说一下。"),
                           QStringLiteral("答：当时停车场的保安老刘在场，还有我们公司的同事小陈，他们都看到了整个过程，可以给我作证。"),
                           QStringLiteral("记录人:")})
    QVERIFY2(text.contains(s), qPrintable(s));
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r?\\n")));
  const int at = lines.indexOf(QStringLiteral("答：上一行"));
  QVERIFY2(at >= 0, qPrintable(text.right(600)));
  QCOMPARE(lines.value(at + 1), QStringLiteral("下一行。"));
}

QTEST_MAIN(TstTranscriptReport)
#include "tst_transcriptreport.moc"
