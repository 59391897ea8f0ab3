// Grid printing: the footer text, and the pages themselves printed to PDF and
// read back with pdftotext: every row once, titles on every page, the footer
// with the right page numbers.
#include "platform/core/RecordSetModel.h"
#include "platform/gui/GridPrint.h"
#include "support/gui/GuiDriver.h"

#include <QApplication>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// IDs are zero-padded to four digits, so no ID is a substring of another (U1 would be inside U10)
// and counting each ID is exact. Every third row, starting at 0, gets 否.
db::RecordSet users(int n) {
  QVector<QVector<QVariant>> rows;
  for (int i = 0; i < n; ++i)
    rows.push_back({QString("U%1").arg(i, 4, 10, QChar('0')), QStringLiteral("用户%1号").arg(i, 4, 10, QChar('0')),
                    i % 3 ? QStringLiteral("是") : QStringLiteral("否")});
  return db::RecordSet({"YHBH", "YHMC", "Active"}, rows);
}

// The text of each page of a PDF, by pdftotext.
QStringList pdfPages(const QString &pdf) {
  // pdftotext with -layout writes each page followed by a form feed, and "-" sends the text to
  // stdout. A timeout of 60 s yields an empty list.
  QProcess p;
  p.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
  if (!p.waitForFinished(60000)) return {};
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
  // The text after the last form feed is empty, so it is dropped to keep the count equal to the
  // PDF's pages.
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

QRegularExpression footerRe(int page, int pages) {
  // Runs of whitespace are matched loosely because -layout may change the spacing. arg(pages)
  // fills %1 and arg(page) fills %2, so page 2 of 5 matches "共 5 页 第. 2 页".
  return QRegularExpression(QStringLiteral("共\\s+%1\\s+页\\s+第\\.\\s*%2\\s+页").arg(pages).arg(page));
}

} // namespace

class TestGridPrint : public QObject {
  Q_OBJECT
private slots:
  void footerText_data();
  void footerText();
  void pagesCarryRowsTitlesAndFooter_data();
  void pagesCarryRowsTitlesAndFooter();
  void noModelPrintsNothing();
  void previewOpensAndCloses();
};

// The tokens &[Pages] and &[Page] are replaced by the total and the page number, and the spacing
// of the pattern is kept as it is.
void TestGridPrint::footerText_data() {
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("pages");
  QTest::addColumn<QString>("expected");
  const QString std = QStringLiteral("共  &[Pages]  页    第. &[Page] 页");
  QTest::newRow("first of three") << std << 1 << 3 << QStringLiteral("共  3  页    第. 1 页");
  QTest::newRow("two digits") << std << 10 << 12 << QStringLiteral("共  12  页    第. 10 页");
  QTest::newRow("tokens side by side") << QStringLiteral("&[Page]/&[Pages]") << 2 << 5 << QStringLiteral("2/5");
  // Text without tokens passes through unchanged.
  QTest::newRow("no tokens") << QStringLiteral("第 页") << 4 << 9 << QStringLiteral("第 页");
}

void TestGridPrint::footerText() {
  QFETCH(QString, pattern);
  QFETCH(int, page);
  QFETCH(int, pages);
  QFETCH(QString, expected);
  QCOMPARE(grid::FooterText(pattern, page, pages), expected);
}

void TestGridPrint::pagesCarryRowsTitlesAndFooter_data() {
  QTest::addColumn<int>("rows");
  // Even with no rows, one page with the column titles and the footer is printed.
  QTest::newRow("empty list: one page of titles") << 0;
  QTest::newRow("one row") << 1;
  QTest::newRow("several pages") << 150;
}

void TestGridPrint::pagesCarryRowsTitlesAndFooter() {
  QFETCH(int, rows);
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
  db::RecordSetModel model;
  model.setRecordSet(users(rows));
  model.setColumns({{"YHBH", QStringLiteral("用户编号")}, {"YHMC", QStringLiteral("用户名称")},
                    {"Active", QStringLiteral("是否有效")}});
  QTableView view;
  view.setModel(&model);
  view.resize(400, 300);

  QTemporaryDir dir;
  const QString pdf = dir.path() + "/grid.pdf";
  int pages = 0;
  {
    // The writer lives in its own block, so it is destroyed and the file finished before pdftotext
    // reads it.
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    pages = grid::renderGridPages(&view, &writer);
  }
  QVERIFY(pages >= 1);
  // 150 rows must not fit on one A4 page.
  if (rows > 100) QVERIFY(pages > 1);
  const QStringList text = pdfPages(pdf);
  QCOMPARE(text.size(), pages);

  QString all;
  for (int p = 0; p < pages; ++p) {
    // Page p (counting from 1) must carry its own number and the total. On failure the tail of the
    // page text is printed.
    QVERIFY2(text[p].contains(footerRe(p + 1, pages)), qPrintable(text[p].right(200)));
    for (const char *title : {"用户编号", "用户名称", "是否有效"}) QVERIFY(text[p].contains(QString::fromUtf8(title)));
    all += text[p];
  }
  for (int i = 0; i < rows; ++i) {
    const QString id = QString("U%1").arg(i, 4, 10, QChar('0'));
    // Each row must appear exactly once over all pages, so none is lost or repeated at a page
    // break.
    QCOMPARE(all.count(id), 1);
    QCOMPARE(all.count(QStringLiteral("用户%1号").arg(i, 4, 10, QChar('0'))), 1);
  }
  if (rows > 0) {
    // Rows keep their order: the first row is on the first page and the last row on the last page.
    QVERIFY(text.first().contains("U0000"));
    QVERIFY(text.last().contains(QString("U%1").arg(rows - 1, 4, 10, QChar('0'))));
  }
}

void TestGridPrint::noModelPrintsNothing() {
  QTableView view;
  QTemporaryDir dir;
  QPdfWriter writer(dir.path() + "/none.pdf");
  // A view without a model renders no pages and returns 0.
  QCOMPARE(grid::renderGridPages(&view, &writer), 0);
}

void TestGridPrint::previewOpensAndCloses() {
  db::RecordSetModel model;
  model.setRecordSet(users(30));
  QTableView view;
  view.setModel(&model);
  QString title;
  // The callback passed to whenModal records the modal window's title and closes it, which lets
  // the blocking preview call below return.
  whenModal([&](QWidget *w) {
    title = w->windowTitle();
    QVERIFY(qobject_cast<QPrintPreviewDialog *>(w));
    w->close();
  });
  PrintGridPreview(&view, nullptr);  // returns once the preview is closed
  QCOMPARE(title, QStringLiteral("打印预览"));
}

QTEST_MAIN(TestGridPrint)
#include "tst_gridprint.moc"
