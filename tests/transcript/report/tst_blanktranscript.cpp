// Blank transcripts for handwriting: pages, header, footer blanks, ruling.
#include "ReportProbe.h"

#include "platform/report/ReportFonts.h"
#include "platform/report/RulingPicture.h"
#include "transcript/report/TranscriptReport.h"

#include <QtTest>

using namespace report;

// Each slot named X_data fills the rows that its partner slot X reads back with QFETCH, and QtTest
// runs the partner once per row.
class TstBlankTranscript : public QObject {
  Q_OBJECT

private slots:
  void pageCount_data();
  void pageCount();
  void headerAndFooter();
  void ruling_data();
  void ruling();
  void landscapeRulingStopsAboveTheFooter();
  void pageBox_data();
  void pageBox();
};

void TstBlankTranscript::pageCount_data() {
  QTest::addColumn<int>("asked");
  QTest::addColumn<int>("pages");
  QTest::newRow("1") << 1 << 1;
  QTest::newRow("2") << 2 << 2;
  QTest::newRow("10") << 10 << 10;
  // Asking for zero or a negative number of pages still yields one page, the page that carries the
  // title block.
  QTest::newRow("0: the title block alone") << 0 << 1;
  QTest::newRow("negative: the title block alone") << -3 << 1;
}

void TstBlankTranscript::pageCount() {
  QFETCH(int, asked);
  QFETCH(int, pages);
  const Document doc = BuildBlankTranscript("某某县公安局", "1", asked);
  QCOMPARE(doc.pages.size(), pages);
  // Only the first page holds the unit name. For pages = 2, page 0 must contain it and page 1 must
  // not.
  for (int i = 0; i < pages; ++i)
    QCOMPARE(PageTexts(doc.pages.at(i)).contains("某某县公安局"), i == 0);
}

void TstBlankTranscript::headerAndFooter() {
  const Document doc = BuildBlankTranscript("某某县公安局", "", 2);
  const QStringList first = PageTexts(doc.pages.at(0));
  for (const QString s : {"某某县公安局", "询 问 笔 录", "第", "次", "时间:", "询问地点:", "询问人:",
                          "记录人:", "询问对象:", "性 别:", "出生年月:", "籍贯:", "政治面貌:",
                          "学历:", "身份证号:", "工作单位及职务:", "家庭地址:", "联系方式:"})
    QVERIFY2(first.contains(s), qPrintable(s));
  // Every value is empty; the page numbers are blanks to write in; no
  // signature label.
  const QStringList second = PageTexts(doc.pages.at(1));
  // On a later page, the texts from the first "第" onward are the footer's words with no numbers
  // between them, leaving blanks to be filled in by hand.
  QCOMPARE(second.mid(second.indexOf("第")), QStringList({"第", "页", "共", "页"}));
  for (const QString &t : first + second) {
    QVERIFY(!t.contains(QRegularExpression("[0-9]")));
    QVERIFY(!t.contains("签名"));
  }
  QCOMPARE(first.count(QString()), 14);  // the fourteen empty values

  // A unit name too long for its line is shrunk until it fits 169 mm.
  const QString longName = QString("某某省某某市某某县人民检察院").repeated(2);
  // The twice-repeated name must come out below 21.75 pt and no wider than 169 mm. No other size
  // is checked.
  const Document shrunk = BuildBlankTranscript(longName, "", 1);
  for (const Item &item : shrunk.pages.first().items)
    if (const auto *t = std::get_if<TextItem>(&item); t && t->text == longName) {
      QVERIFY(t->style.pointSize < 21.75);
      QVERIFY(TextWidthMm(longName, t->style) <= 169);
      // Returning ends the test at the first matching item, so QFAIL is reached only when no text
      // item equals the name.
      return;
    }
  QFAIL("no unit name");
}

void TstBlankTranscript::ruling_data() {
  QTest::addColumn<QString>("printLine");
  QTest::addColumn<bool>("ruled");
  // Every printLine value except "0" rules the page, including the empty string and arbitrary
  // text.
  QTest::newRow("printline 1") << "1" << true;
  QTest::newRow("printline empty") << "" << true;
  QTest::newRow("printline other") << "yes" << true;
  QTest::newRow("printline 0") << "0" << false;
}

void TstBlankTranscript::ruling() {
  QFETCH(QString, printLine);
  QFETCH(bool, ruled);
  const Document doc = BuildBlankTranscript("某某县公安局", printLine, 2);
  const RowKind kind = ruled ? RowKind::Dashed : RowKind::Blank;
  for (const Page &page : doc.pages) {
    // The background carries 19 rules on every page, page 1 included, and has no picture; with
    // printLine "0" it carries none.
    QCOMPARE(page.background.rules.size(), ruled ? 19 : 0);
    QVERIFY(page.background.picture.isNull());
  }
  // Nine writing lines below the title block on page 1, nineteen after.
  const QImage first = ProbeImage(doc.pages.at(0));
  int shown = 0;
  // On page 1, rows 0–9 sit under the title block, so only rows 10–18 (nine rows) may show a dash,
  // which is why shown must equal 9 when ruled.
  for (int k = 0; k < 19; ++k) {
    const RowKind row = RulingRow(first, doc.pages.at(0), k);
    if (k >= 10) QCOMPARE(row, kind);
    if (row == RowKind::Dashed) ++shown;
  }
  QCOMPARE(shown, ruled ? 9 : 0);
  const QImage second = ProbeImage(doc.pages.at(1));
  // Page 2 has no title block, so all 19 rows show the expected kind.
  for (int k = 0; k < 19; ++k) QCOMPARE(RulingRow(second, doc.pages.at(1), k), kind);
}

// On A4 landscape (170 mm of printable height) the ruled lines end above
// the footer: twelve of them on a later page.
void TstBlankTranscript::landscapeRulingStopsAboveTheFooter() {
  // A4 landscape with 20 mm top and bottom margins leaves 210 − 40 = 170 mm of printable height.
  const QPageLayout landscape(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(20, 20, 18.68, 20),
                              QPageLayout::Millimeter);
  const Document doc = BuildBlankTranscript("某某县公安局", "1", 2, landscape);
  QCOMPARE(doc.pages.size(), 2);
  const Page &second = doc.pages.at(1);
  // toSize rounds the paper's millimetre size, and landscape swaps it to 297 × 210.
  QCOMPARE(second.paper.toSize(), QSize(297, 210));
  const QImage image = ProbeImage(second);
  for (int k = 0; k < 12; ++k) QCOMPARE(RulingRow(image, second, k), RowKind::Dashed);
  // Rows 12–14 must show no dash at all.
  for (int k = 12; k < 15; ++k) QVERIFY(RulingRow(image, second, k) != RowKind::Dashed);  // the rest is off the paper
  // Finding "共" on page 2 shows the footer is still printed below the shortened ruling.
  QVERIFY(PageTexts(second).contains("共"));
}

void TstBlankTranscript::pageBox_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<int>("pages");
  QTest::addColumn<QString>("message");
  QTest::newRow("1") << "1" << true << 1 << "";
  QTest::newRow("blanks round") << " 3 " << true << 3 << "";
  // The parser accepts 0 through 200 after trimming blanks; 0 is accepted here even though
  // building with 0 pages still gives one page.
  QTest::newRow("0") << "0" << true << 0 << "";
  QTest::newRow("the most") << "200" << true << 200 << "";
  // Above 200 the parser reports the limit message. Empty, decimal, non-numeric text and values
  // that overflow int all get the integer message instead.
  QTest::newRow("too many") << "201" << false << 0 << "空白笔录页数不能超过200页，请重新输入。";
  QTest::newRow("beyond int") << "99999999999" << false << 0 << "空白笔录页数必须是整数，请重新输入。";
  QTest::newRow("empty") << "" << false << 0 << "空白笔录页数必须是整数，请重新输入。";
  QTest::newRow("decimal") << "1.5" << false << 0 << "空白笔录页数必须是整数，请重新输入。";
  QTest::newRow("words") << "两页" << false << 0 << "空白笔录页数必须是整数，请重新输入。";
}

void TstBlankTranscript::pageBox() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(int, pages);
  QFETCH(QString, message);
  // n is compared only when parsing succeeds, so whatever a failed parse leaves in it goes
  // unchecked.
  int n = -1;
  QString shown;
  QCOMPARE(ParseBlankPageCount(text, &n, &shown), ok);
  if (ok) QCOMPARE(n, pages);
  // On success the shown message must be the empty string.
  QCOMPARE(shown, message);
}

// QTEST_MAIN supplies main(). The .moc include is needed because this .cpp declares a Q_OBJECT
// class.
QTEST_MAIN(TstBlankTranscript)
#include "tst_blanktranscript.moc"
