// Printing report pages on a printer (a PDF file printer, read back with
// pdftotext and pdfinfo): the chosen range only, in the page order and with
// the copies asked for, the printer's own page left as it was, and failures
// said as such.
#include "../report/ReportProbe.h"

#include "platform/report/ReportModel.h"
#include "transcript/preview/PrintDocument.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

Page pageWith(const QVector<Item> &items) {
  Page page;
  page.margins = QMarginsF(20, 20, 20, 20);
  page.items = items;
  return page;
}

// Four pages, each saying its number.
Document numberedPages() {
  Document doc;
  for (int n = 1; n <= 4; ++n) {
    TextItem t;
    t.box = QRectF(0, 0, 170, 10);
    t.text = QStringLiteral("打印第%1页").arg(n);
    t.style = {"宋体", 15, false};
    doc.pages << pageWith({t});
  }
  return doc;
}

// The page numbers the printed file shows, page by page.
QString printedOrder(const QString &pdf) {
  QProcess p;
  p.start("pdftotext", {pdf, "-"});
  p.waitForFinished(30000);
  QStringList order;
  for (const QString &page : QString::fromUtf8(p.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("打印第(\\d)页")).match(page);
    if (m.hasMatch()) order << m.captured(1);
  }
  return order.join(',');
}

} // namespace

class TstPrintDocument : public QObject {
  Q_OBJECT

private slots:
  void printsOntoAPrinter();
  void failuresAreReported();
  void orderAndCopies_data();
  void orderAndCopies();
  void printerKeepsItsPage();
};

void TstPrintDocument::printsOntoAPrinter() {
  QTemporaryDir dir;
  TextItem t;
  t.box = QRectF(0, 0, 170, 10);
  t.text = QStringLiteral("打印第一页");
  t.style = {"宋体", 15, false};
  Document doc;
  doc.pages << pageWith({t});
  t.text = QStringLiteral("打印第二页");
  doc.pages << pageWith({t});
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printed.pdf"));
  QString error;
  QVERIFY2(PrintDocument(doc, printer, &error, 2, 2), qPrintable(error));
  const QString text = PdfText(dir.filePath("printed.pdf"));
  QVERIFY(text.contains(QStringLiteral("打印第二页")));
  QVERIFY(!text.contains(QStringLiteral("打印第一页")));
}

void TstPrintDocument::failuresAreReported() {
  Document doc;
  doc.pages << pageWith({});
  const QString missing = "/nonexistent-folder/sub/out";
  QString error;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(missing + ".pdf");
  QVERIFY(!PrintDocument(doc, printer, &error));
  QVERIFY(error.startsWith(QStringLiteral("打印失败")));
}

// A file printer makes no copies of its own: the pages are repeated here,
// in the order asked for.
void TstPrintDocument::orderAndCopies_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<int>("copies");
  QTest::addColumn<bool>("collate");
  QTest::addColumn<bool>("reverse");
  QTest::addColumn<QString>("printed");
  QTest::newRow("all") << 0 << 0 << 1 << true << false << "1,2,3,4";
  QTest::newRow("all, reversed") << 0 << 0 << 1 << true << true << "4,3,2,1";
  QTest::newRow("2-3, 2 copies, collated, reversed") << 2 << 3 << 2 << true << true << "3,2,3,2";
  QTest::newRow("2-3, 2 copies, not collated, reversed") << 2 << 3 << 2 << false << true << "3,3,2,2";
  QTest::newRow("1-2, 3 copies, collated") << 1 << 2 << 3 << true << false << "1,2,1,2,1,2";
  QTest::newRow("4, 2 copies, not collated") << 4 << 4 << 2 << false << false << "4,4";
}

void TstPrintDocument::orderAndCopies() {
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(int, copies);
  QFETCH(bool, collate);
  QFETCH(bool, reverse);
  QFETCH(QString, printed);
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printed.pdf"));
  printer.setCopyCount(copies);
  printer.setCollateCopies(collate);
  printer.setPageOrder(reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
  QString error;
  QVERIFY2(PrintDocument(numberedPages(), printer, &error, from, to), qPrintable(error));
  QCOMPARE(printedOrder(dir.filePath("printed.pdf")), printed);
}

// After printing on full pages without margins, the printer shows the
// page and margins it had before: the next print dialog offers them.
void TstPrintDocument::printerKeepsItsPage() {
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printed.pdf"));
  const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 18.68, 20),
                       QPageLayout::Millimeter);
  printer.setPageLayout(a4);
  QString error;
  QVERIFY2(PrintDocument(numberedPages(), printer, &error, 1, 1), qPrintable(error));
  const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
  QCOMPARE(qRound(margins.left() * 100), 2000);
  QCOMPARE(qRound(margins.top() * 100), 2000);
  QCOMPARE(qRound(margins.right() * 100), 1868);
  QCOMPARE(qRound(margins.bottom() * 100), 2000);
  QCOMPARE(printer.fullPage(), false);
}

QTEST_MAIN(TstPrintDocument)
#include "tst_printdocument.moc"
