// Printing report pages on a printer (a PDF file printer, read back with
// pdftotext): the chosen range only, and failures said as such.
#include "../report/ReportProbe.h"

#include "platform/report/ReportModel.h"
#include "transcript/preview/PrintDocument.h"

#include <QPrinter>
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

} // namespace

class TstPrintDocument : public QObject {
  Q_OBJECT

private slots:
  void printsOntoAPrinter();
  void failuresAreReported();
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

QTEST_MAIN(TstPrintDocument)
#include "tst_printdocument.moc"
