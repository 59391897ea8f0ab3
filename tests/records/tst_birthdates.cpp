// A stored birth date as every reader shows it: the content view, the
// exported document and the petition (made by a real headless LibreOffice and
// read back), and the editor opened on the row: its date field, the answer
// sentence of a particulars question, the printed page (read from a PDF) and
// what its save writes back. Each form stored files hold reads as one day
// everywhere; a value that names no day shows as stored and is kept.
#include "records/ListGrid.h"
#include "records/NRCK.h"
#include "records/SearchTHDX.h"
#include "records/petition/CQBG.h"
#include "records/petition/RadioGroup.h"

#include "app/kit/AppLife.h"
#include "app/kit/ExportGrid.h"
#include "app/core/SysShare.h"
#include "platform/gui/MessageGate.h"
#include "platform/wordproc/LibreOfficeWriter.h"
#include "support/TestFolder.h"
#include "support/gui/DeviceFakes.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "transcript/Register.h"
#include "transcript/XWBL.h"
#include "transcript/preview/Export.h"
#include "transcript/templates/TemplatePanel.h"
#include "transcript/templates/XWBLDA.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace {

const QString kNumber = QStringLiteral("20260309001");

void storeTranscript(const QString &birth) {
  SharedConnection().exec("DELETE FROM THXX");
  SharedConnection().exec(
      "INSERT INTO THXX (AJBH, ajmc, thlx, rylx, thcs, thkssj, thjssj, thdd, thr, jlr, thdx_xm, "
      "thdx_xb, thdx_csrq, thdx_nl, thdx_mz, thdx_zzmm, thdx_xl, thdx_jg, thdx_gj, thdx_lxfs, thnr, "
      "sfjm, cuserno) VALUES (?, '张三盗窃案', '一般询问类', '证人', '1', '2026-03-09 09:05', "
      "'2026-03-09 10:30', '一号询问室', '王五', '赵六', '张三', '男', ?, '46', '汉族', '群众', "
      "'高中', '北京', '中国', '13800000000', '问：姓名？\r\n答：张三。\r\n', '0', 'admin')",
      {kNumber, birth});
}

QString storedBirthDate() {
  return SharedConnection().query("SELECT thdx_csrq FROM THXX WHERE AJBH = ?", {kNumber})
      .value(0, 0).toString();
}

QString pdfText(const QString &pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

void chooseFirstRow(records::ListGrid *grid) {
  const QRect cell = grid->visualRect(grid->model()->index(0, 0));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

TfrmXWBL *openEditor() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *e = qobject_cast<TfrmXWBL *>(w)) return e;
  return nullptr;
}

} // namespace

class TestBirthDates : public GuiTestCase {
  Q_OBJECT
  TestFolder *m_tf = nullptr;
  QTemporaryDir m_profile;
  std::unique_ptr<wordproc::LibreOfficeWriter> m_office;
  QString m_exportFile;

  QStringList paragraphsOf(const QString &file) {
    QStringList texts;
    for (const auto &p : m_office->readParagraphs(file)) texts << p.text;
    return texts;
  }

protected:
  void setUp() override {
    RegisterTranscriptWindows();
    m_tf->loginAdmin();
    UseOffice(m_office.get());
    SetSaveDialogAnswer([this](QFileDialog *) { return m_exportFile; });
  }
  void tearDown() override {
    SetSaveDialogAnswer({});
    if (TfrmXWBL *e = openEditor()) delete e;
    delete frmNRCK;
    delete frmSearchTHDX;
    delete frmCQBG;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

private slots:
  void initTestCase() {
    gate::setTestMode(true);
    m_tf = new TestFolder;
    QVERIFY(m_tf->ok());
    wordproc::OfficeSettings s;
    s.headless = true;
    s.profileDir = m_profile.path();
    s.pluginDir = TARVELON_PLUGIN_DIR;
    m_office = wordproc::LoadLibreOfficeWriter(s);
    QVERIFY(m_office);
  }
  void cleanupTestCase() {
    wordproc::SetOffice(nullptr);
    m_office->shutdown(false);
    delete m_tf;
  }

  void everyReaderShowsTheStoredDate_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("field");      // the editor's date field
    QTest::addColumn<QString>("saved");      // the column after the editor's save
    QTest::addColumn<QString>("twoDigits");  // content view and answer sentence
    QTest::addColumn<QString>("plain");      // petition, print
    QTest::addColumn<QString>("exported");   // the exported document
    const QString day = "1980-01-02", longDay = "1980年01月02日", shortDay = "1980年1月2日";
    QTest::newRow("as the program writes")
        << "1980-01-02" << day << day << longDay << shortDay << shortDay;
    QTest::newRow("no leading zeros") << "1980-1-2" << day << day << longDay << shortDay << shortDay;
    QTest::newRow("midnight") << "1980-01-02 00:00" << day << day << longDay << shortDay << shortDay;
    QTest::newRow("midnight with seconds")
        << "1980-01-02 00:00:00" << day << day << longDay << shortDay << shortDay;
    QTest::newRow("slashes") << "1980/1/2" << day << day << longDay << shortDay << shortDay;
    QTest::newRow("blanks around, two-digit month and day")
        << " 1975-11-30 " << "1975-11-30" << "1975-11-30" << "1975年11月30日" << "1975年11月30日"
        << "1975年11月30日";
    QTest::newRow("no such day") << "1980-02-30" << "1980-02-30" << "1980-02-30" << "1980-02-30"
                                 << "1980-02-30" << "1980-02-30";
    QTest::newRow("no such hour") << "1980-01-02 25:00" << "1980-01-02 25:00" << "1980-01-02 25:00"
                                  << "1980-01-02 25:00" << "1980-01-02 25:00" << "1980-01-02 25:00";
    QTest::newRow("a word") << "不详" << "不详" << "不详" << "不详" << "不详" << "不详";
    // Nothing stored names no day either: no reader puts today's date in,
    // and the save keeps the column empty.
    QTest::newRow("empty") << "" << "" << "" << "" << "" << "       ";
    QTest::newRow("blanks only") << "   " << "" << "" << "" << "" << "       ";
  }

  void everyReaderShowsTheStoredDate() {
    QFETCH(QString, stored);
    QFETCH(QString, field);
    QFETCH(QString, saved);
    QFETCH(QString, twoDigits);
    QFETCH(QString, plain);
    QFETCH(QString, exported);
    storeTranscript(stored);

    // The transcript list finds the row; a double click shows its content.
    auto *list = new TfrmSearchTHDX;
    list->show();
    QTest::mouseClick(child<QPushButton>(list, "btnSearch"), Qt::LeftButton);
    auto *grid = child<records::ListGrid>(list, "DBGrid");
    QCOMPARE(grid->model()->rowCount(), 1);
    chooseFirstRow(grid);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                       grid->visualRect(grid->model()->index(0, 0)).center());
    QVERIFY(frmNRCK);
    const QStringList lines = frmNRCK->memo()->toPlainText().split('\n');
    const QString born = twoDigits.isEmpty() ? "" : twoDigits + "出生，";
    QCOMPARE(lines.value(4), "张三，男，" + born + "汉族，群众，高中文化程度，籍贯北京，"
                             "联系方式13800000000");
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    delete frmNRCK;

    // The exported document.
    m_exportFile = m_tf->path("导出文件/出生日期.doc");
    QFile::remove(m_exportFile);
    QTest::mouseClick(child<QPushButton>(list, "btnWORD"), Qt::LeftButton);
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    const QStringList document = paragraphsOf(m_exportFile);
    QVERIFY2(document.value(4).endsWith("出生日期：" + exported), qPrintable(document.value(4)));

    // The petition.
    auto *petition = new TfrmCQBG;
    petition->show();
    QTest::mouseClick(child<QPushButton>(petition, "btnSearch"), Qt::LeftButton);
    chooseFirstRow(child<records::ListGrid>(petition, "DBGrid"));
    child<records::RadioGroup>(petition, "RadioGroup1")->setItemIndex(0);
    QTest::mouseClick(child<QPushButton>(petition, "btnok"), Qt::LeftButton);
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    const QStringList petitionText = paragraphsOf(petition->lastPetition());
    QVERIFY2(petitionText.contains("姓名：张三  性别：男  出生日期：" + plain + "  年龄：46岁"),
             qPrintable(petitionText.join('\n')));
    delete petition;

    // The editor opened on the row by "修改(&M)": it loads, shows the value
    // in its date field and offers it in the particulars sentence.
    QTest::mouseClick(child<QPushButton>(list, "Button2"), Qt::LeftButton);
    TfrmXWBL *editor = openEditor();
    QVERIFY(editor);
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    QVERIFY(!editor->loadFailed());
    // A blank field still holds a blank: what it shows is the text trimmed.
    QCOMPARE(child<QDateEdit>(editor, "dtCSRQ")->text().trimmed(), field);
    QCOMPARE(child<QLineEdit>(editor, "edtAJMC")->text(), QString("张三盗窃案"));

    auto *questions = child<QTableView>(editor, "dbgrid");
    int particulars = -1;
    for (int r = 0; r < questions->model()->rowCount() && particulars < 0; ++r)
      if (questions->model()->index(r, 0).data().toString().contains("个人基本情况")) particulars = r;
    QVERIFY(particulars >= 0);
    const QModelIndex question = questions->model()->index(particulars, 0);
    questions->scrollTo(question);
    const QPoint at = questions->visualRect(question).center();
    QTest::mouseClick(questions->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(questions->viewport(), Qt::LeftButton, {}, at);
    TfrmXWBLDA *popup = editor->templatePanel()->answerPopup();
    QVERIFY(popup);
    QCOMPARE(popup->entries(),
             QStringList{"我叫张三，男，" + born + "汉族，高中文化程度，北京人，"
                         "联系方式13800000000。"});
    QTest::keyClick(popup, Qt::Key_Escape);

    // "打印(&P)" saves, then previews the page, printed here to a PDF.
    QString printed;
    whenModal([&](QWidget *modal) {
      if (auto *preview = qobject_cast<TfrmPrintview *>(modal)) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_tf->path("printed.pdf"));
        if (preview->printOn(printer, 1, 1)) printed = pdfText(m_tf->path("printed.pdf"));
      }
      modal->close();
    });
    QTest::mouseClick(child<QPushButton>(editor, "btnPrint"), Qt::LeftButton);
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    QVERIFY2(printed.contains("出生年月:"), qPrintable(printed));
    QCOMPARE(printed.section("出生年月:", 1).section("籍贯:", 0, 0).trimmed(), plain);
    QCOMPARE(storedBirthDate(), saved);
  }
};

QTEST_MAIN(TestBirthDates)
#include "tst_birthdates.moc"
