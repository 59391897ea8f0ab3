// The transcript editor driven offscreen end to end: creation and defaults,
// required fields, numbering, insert then update, modify and further-interview
// loads, texts and byte limits, the remembered look, F1/F2/F5 and the strips,
// and the close question.
#include "app/kit/AppLife.h"
#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "platform/core/Gbk.h"
#include "platform/gui/MessageGate.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "support/TestFolder.h"
#include "EditorSession.h"
#include "transcript/EditorAccess.h"
#include "transcript/Register.h"
#include "transcript/textedit/TranscriptEdit.h"
#include "transcript/core/TranscriptStore.h"
#include "transcript/XWBL.h"

#include <QCheckBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <QtTest>
#include <memory>

namespace {

// Drives the transcript editor window through its entry points and checks both its widgets and the
// THXX rows its saves leave behind. setUp gives each test a fresh TestFolder, logs in as admin and
// writes the dictionary below in GBK before any editor opens; tearDown closes every editor before
// the folder goes. A test opens an editor with a mode and a row id, reaches controls by object
// name through child<>, and saves through SaveTranscript or the buttons. It reads results straight
// from the shared connection and from the message gate, which records each message shown and hands
// out queued answers. Global settings such as longDatetime and DocFontSize are set before open()
// because the editor reads them when it builds itself.
const QString Dictionaries = QStringLiteral(
    "[询问类型]\r\n1=事故调查询问\r\n2=一般询问类\r\n3=证人询问\r\n\r\n"
    "[人员类型]\r\n1=证人\r\n2=犯罪嫌疑人\r\n\r\n"
    "[学历]\r\n1=本科\r\n2=专科\r\n3=高中\r\n\r\n"
    "[民族]\r\n1=汉族\r\n2=回族\r\n\r\n"
    "[政治面貌]\r\n1=群众\r\n2=中共党员\r\n\r\n"
    "[国籍]\r\n1=中国\r\n2=美国\r\n");

// The exact wording of the question asked before the editor closes; both close tests compare
// against it, so a change in the editor's text must be made here too.
const QString CloseQuestion = QStringLiteral("您确定要退出吗？退出前请确认是否保存数据！");

// Case numbers start with the day in yyyyMMdd followed by three digits: on 26 January 2018 this
// returns "20180126", so that day's first save is numbered "20180126001".
QString today() { return QDate::currentDate().toString("yyyyMMdd"); }

} // namespace

// Each test gets its own folder and database from setUp, so row counts start at zero and the first
// save of any test is numbered today() + "001".
class TstXWBL : public GuiTestCase {
  Q_OBJECT

private:
  // Owned by the fixture: created in setUp and released in tearDown only after the editors are
  // closed, so no open window outlives the files it uses.
  std::unique_ptr<TestFolder> m_folder;

  // The same connection the editor saves through, so rows stored here are what the editor loads,
  // and its saves are visible here at once.
  db::Connection &conn() { return SharedConnection(); }
  // Counts every row whatever its case number; tests use it to prove that a refused save inserted
  // nothing and that an update did not add a row.
  int rowCount() { return conn().query("select count(*) from THXX").value(0, 0).toInt(); }
  db::RecordSet row(const QString &ajbh) { return conn().query("select * from THXX where AJBH=?", {ajbh}); }
  // Reads the named column of the first row with that case number, as a string.
  QString column(const QString &ajbh, const char *name) { return row(ajbh).value(0, name).toString(); }

  // The id is the row id that storeRow returns, or empty for a new transcript; when an editor is
  // already open, the call returns that window instead.
  TfrmXWBL *open(OpenMode mode, const QString &id = {}) { return OpenEditor(mode, id); }
  // Key clicks, focus checks and the calendar popup need an active window when running offscreen,
  // so the wait has to succeed first.
  void activate(TfrmXWBL *w) {
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
  }
  void closeAll() { CloseEditors(); }
  // A stored transcript, as an earlier save left it; returns its id.
  QString storeRow(const QString &ajbh, const QList<QPair<QString, QVariant>> &values) {
    QStringList cols = {"AJBH"};
    QStringList marks = {"?"};
    QVariantList params = {ajbh};
    for (const auto &v : values) {
      cols << v.first;
      marks << "?";
      params << v.second;
    }
    conn().exec(QString("insert into THXX (%1) values (%2)").arg(cols.join(','), marks.join(',')), params);
    return QString::number(conn().lastInsertId());
  }
  // Every field is filled, and the values differ from a new editor's defaults (女, 高中, 回族, 群众, 美国),
  // so a load shows as changed. thdx_zw holds a CR LF so the multi-line box can be checked on the
  // way in and out.
  QString storeSample(const QString &ajbh, const QString &count = "2") {
    return storeRow(ajbh, {{"ajmc", "张三盗窃案"},         {"thlx", "证人询问"},
                           {"rylx", "证人"},               {"thcs", count},
                           {"thkssj", "2018-01-26 09:05"}, {"thjssj", "2018-01-26 10:30"},
                           {"thdd", "一号询问室"},         {"thr", "王五"},
                           {"jlr", "赵六"},                {"thdx_xm", "张三"},
                           {"thdx_cym", "张小三"},         {"thdx_xb", "女"},
                           {"thdx_xl", "高中"},            {"thdx_csrq", "1980-05-07"},
                           {"thdx_nl", "37"},              {"thdx_mz", "回族"},
                           {"thdx_zzmm", "群众"},          {"thdx_jg", "北京"},
                           {"thdx_gj", "美国"},            {"thdx_sfzm", "110101198005070011"},
                           {"thdx_zw", "某厂\r\n工人"},    {"thdx_jtzz", "某街1号"},
                           {"thdx_lxfs", "13800000000"},   {"thdx_ay", "盗窃"},
                           {"thdx_rddb", "否"},            {"thnr", "问：姓名？\r\n答：张三。\r\n"},
                           {"sfjm", "0"},                  {"cuserno", "admin"}});
  }
  // Only the case name and the person's name are required, so these two are enough for a save to
  // pass validation.
  void fillRequired(TfrmXWBL *w, const QString &caseName = "李四诈骗案", const QString &name = "李四") {
    child<QLineEdit>(w, "edtAJMC")->setText(caseName);
    child<QLineEdit>(w, "edtXM")->setText(name);
  }

protected:
  // The dictionary is written before any test opens an editor, because the lists are filled when
  // the window is built; a test that wants other lists rewrites the file before open().
  void setUp() override {
    RegisterTranscriptWindows();
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->ok());
    m_folder->loginAdmin();
    writeGbkFile(m_folder->path("sys/zdxx.ini"), Dictionaries);
  }
  // Editors are closed first so no window is left using the folder's files or connection when the
  // folder is destroyed.
  void tearDown() override {
    closeAll();
    m_folder.reset();
  }

private slots:
  // ---- creation -----------------------------------------------------------------

  void newTranscriptDefaults() {
    // One second of slack before the window exists, and a further minute in the check, allows for
    // a picker that keeps the time without its seconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    TfrmXWBL *w = open(OpenMode::New);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("询问笔录"));
    QVERIFY(w->isWindow());
    QCOMPARE(child<QLineEdit>(w, "edtTHCS")->text(), QString("1"));
    // The defaults are chosen by text, not by position: 一般询问类, 犯罪嫌疑人, 专科 and 中共党员 are second in
    // their sections, while 汉族 and 中国 are first.
    QCOMPARE(child<QComboBox>(w, "cmbTHLX")->currentText(), QString("一般询问类"));
    QCOMPARE(child<QComboBox>(w, "cmbRYLX")->currentText(), QString("犯罪嫌疑人"));
    // The sex list does not come from the dictionary file; dictionaryListsInFileOrder shows it
    // keeps its three entries whatever the file holds.
    QCOMPARE(child<QComboBox>(w, "cmbXB")->currentText(), QString("男"));
    QCOMPARE(child<QComboBox>(w, "cmbXL")->currentText(), QString("专科"));
    QCOMPARE(child<QComboBox>(w, "cmbMZ")->currentText(), QString("汉族"));
    QCOMPARE(child<QComboBox>(w, "cmbZZMM")->currentText(), QString("中共党员"));
    QCOMPARE(child<QComboBox>(w, "cmbGJ")->currentText(), QString("中国"));
    QCOMPARE(child<QLineEdit>(w, "edtTHDD")->text(), AskAddress);
    // Checked to be non-empty, so the equality above shows the address was really filled in and
    // not just two blanks matching.
    QVERIFY(!AskAddress.isEmpty());
    QCOMPARE(child<QLineEdit>(w, "edtAJMC")->text(), QString());
    QCOMPARE(w->textEditor()->text(), QString());
    QCOMPARE(w->textEditor()->objectName(), QString("SynEditor1"));
    for (const char *name : {"dtKSSJ", "dtJSSJ"}) {
      const QDateTime shown = child<QDateTimeEdit>(w, name)->dateTime();
      QVERIFY(shown >= before.addSecs(-60) && shown <= QDateTime::currentDateTime().addSecs(1));
    }
    // The birth date starts at today, shown as a date only whatever longDatetime says.
    QCOMPARE(child<QDateTimeEdit>(w, "dtCSRQ")->date(), QDate::currentDate());
    QCOMPARE(child<QDateTimeEdit>(w, "dtCSRQ")->displayFormat(), QString("yyyy-MM-dd"));
    QCOMPARE(w->currentCaseNumber(), QString());
    QCOMPARE(child<QLabel>(w, "lblHint")->text(),
             QString("  按\"F1\"输入\"问\"，\"F2\"输入\"答\"，\"F5\"全屏编辑。"));
    QCOMPARE(child<QPushButton>(w, "btnjm")->text(), QString("加密"));
    // Before anything is recorded the stop button is disabled and the start button hidden.
    QVERIFY(!child<QPushButton>(w, "btn_stop")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "btnKS")->isVisible());
  }

  // Keys 9, 1, 5 in that order: the list follows the order in the file and ignores the numbers, so
  // 壮族 is item 0, 汉族 item 1 and 回族 item 2, and the default 汉族 is still found by its text.
  void dictionaryListsInFileOrder() {
    writeGbkFile(m_folder->path("sys/zdxx.ini"),
                 "[民族]\r\n9=壮族\r\n1=汉族\r\n5=回族\r\n[国籍]\r\n1=美国\r\n");
    TfrmXWBL *w = open(OpenMode::New);
    auto *mz = child<QComboBox>(w, "cmbMZ");
    QCOMPARE(mz->count(), 3);
    QCOMPARE(mz->itemText(0), QString("壮族"));
    QCOMPARE(mz->itemText(2), QString("回族"));
    QCOMPARE(mz->currentText(), QString("汉族"));
    // A missing section: empty list; a default that is not an entry: no choice.
    QCOMPARE(child<QComboBox>(w, "cmbTHLX")->count(), 0);
    // With no [询问类型] section the list is empty and nothing is chosen. [国籍] holds only 美国, so the
    // default 中国 matches no item and the shown text stays empty.
    QCOMPARE(child<QComboBox>(w, "cmbTHLX")->currentIndex(), -1);
    QCOMPARE(child<QComboBox>(w, "cmbGJ")->currentText(), QString());
    QCOMPARE(child<QComboBox>(w, "cmbXB")->currentText(), QString("男"));
    QCOMPARE(child<QComboBox>(w, "cmbXB")->count(), 3);
  }

  // Only the setting "1" gives pickers with a clock; "0", an empty setting and any other value
  // such as "2" all give a date only.
  void timePickerFormats_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("format");
    QTest::newRow("1") << "1" << "yyyy-MM-dd HH:mm";
    QTest::newRow("0") << "0" << "yyyy-MM-dd";
    QTest::newRow("empty") << "" << "yyyy-MM-dd";
    QTest::newRow("other") << "2" << "yyyy-MM-dd";
  }
  void timePickerFormats() {
    QFETCH(QString, setting);
    QFETCH(QString, format);
    // Set before open() because the display format is chosen when the window is built.
    longDatetime = setting;
    TfrmXWBL *w = open(OpenMode::New);
    QCOMPARE(child<QDateTimeEdit>(w, "dtKSSJ")->displayFormat(), format);
    QCOMPARE(child<QDateTimeEdit>(w, "dtJSSJ")->displayFormat(), format);
  }

  // Another record action while an editor is open only brings it forward.
  void singleInstanceKeepsItsTranscript() {
    // Two different stored transcripts, so that the second open can be told apart by its case
    // name.
    const QString a = storeSample("20180126001");
    const QString b = storeRow("20180126002", {{"ajmc", "另一个案件"}, {"thdx_xm", "王二"}, {"thcs", "1"}});
    TfrmXWBL *w = open(OpenMode::Modify, a);
    // A second request, even with another mode and row, returns the open window unchanged: it
    // keeps the first transcript and stays in Modify mode.
    QCOMPARE(open(OpenMode::FurtherInterview, b), w);
    QCOMPARE(child<QLineEdit>(w, "edtAJMC")->text(), QString("张三盗窃案"));
    QVERIFY(w->openMode() == OpenMode::Modify);
    QVERIFY(EditorShowing());
    // Closing asks the close question; the queued Ok lets the window go, after which a new open
    // loads the other row into a new window.
    gate::queueAnswer(QMessageBox::Ok);
    QVERIFY(w->close());
    QCOMPARE(EditorWindow(), nullptr);
    TfrmXWBL *second = open(OpenMode::Modify, b);
    QVERIFY(second != nullptr);
    QCOMPARE(child<QLineEdit>(second, "edtAJMC")->text(), QString("另一个案件"));
  }

  // ---- required fields -------------------------------------------------------------

  void requiredFields_data() {
    QTest::addColumn<QString>("caseName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("focused");
    QTest::newRow("case name empty") << "" << "李四" << "案件名称" << "edtAJMC";
    QTest::newRow("case name blanks") << "   " << "李四" << "案件名称" << "edtAJMC";
    QTest::newRow("both empty") << "" << "" << "案件名称" << "edtAJMC";
    QTest::newRow("name empty") << "案件" << "" << "姓名" << "edtXM";
    QTest::newRow("name blanks") << "案件" << " \t " << "姓名" << "edtXM";
  }
  void requiredFields() {
    QFETCH(QString, caseName);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, focused);
    TfrmXWBL *w = open(OpenMode::New);
    activate(w);
    // The particulars panel is hidden first, so the test can show that a refused save opens it
    // again, sets its strip back to "<<" and puts the focus on the empty field.
    QTest::mouseClick(child<QLabel>(w, "Panel5"), Qt::LeftButton);  // particulars hidden
    QVERIFY(child<QWidget>(w, "Panel4")->isHidden());
    fillRequired(w, caseName, name);
    // The focus starts in the text editor, so a move to the named field is the editor's doing.
    w->textEditor()->setFocus();
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::FieldMissing);
    QCOMPARE(gate::last().text, label + "不允许为空，请输入!");
    QCOMPARE(gate::last().icon, QMessageBox::Information);
    QVERIFY(!child<QWidget>(w, "Panel4")->isHidden());
    QCOMPARE(child<QLabel>(w, "Panel5")->text(), QString("<<"));
    // Object names are ASCII, so the Latin-1 bytes of the data column name the widget.
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(w, focused.toLatin1().constData()));
    QCOMPARE(rowCount(), 0);
  }

  // ---- numbering, insert and update ---------------------------------------------------

  void firstSaveNumbersThenUpdates() {
    // The button gives an announced save, so 保存成功 is shown. The first save inserts and numbers the
    // row; later saves of the same window update that row.
    TfrmXWBL *w = open(OpenMode::New);
    fillRequired(w);
    w->textEditor()->setText("问：姓名？\r\n答：李四。");
    QTest::mouseClick(child<QPushButton>(w, "btnSave"), Qt::LeftButton);
    QCOMPARE(gate::last().text, QString("保存成功"));
    QCOMPARE(w->currentCaseNumber(), today() + "001");
    // cuserno comes from the admin login in setUp.
    QCOMPARE(column(today() + "001", "cuserno"), QString("admin"));

    child<QLineEdit>(w, "edtAJMC")->setText("李四诈骗案（补）");
    w->textEditor()->setText("改过的内容");
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(rowCount(), 1);
    QCOMPARE(column(today() + "001", "ajmc"), QString("李四诈骗案（补）"));
    QCOMPARE(column(today() + "001", "thnr"), QString("改过的内容"));

    // The next new transcript gets the day's next number.
    gate::queueAnswer(QMessageBox::Ok);
    // The queued Ok answers the close question. The next new window has no number until its first
    // save, which takes the day's next one, 002.
    w->close();
    TfrmXWBL *next = open(OpenMode::New);
    QCOMPARE(next->currentCaseNumber(), QString());
    fillRequired(next, "王五案", "王五");
    QCOMPARE(next->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(next->currentCaseNumber(), today() + "002");
    QCOMPARE(rowCount(), 2);
  }

  // All of today's numbers from 001 to 999 are taken, so the next save finds none left: it is
  // refused with a message containing 已用完, nothing is inserted and the window keeps no number.
  void thousandthOfTheDayRefused() {
    {
      // One transaction for all 999 inserts, committed once. arg(i, 3, 10, '0') pads the counter:
      // 7 becomes "007", giving today() + "007".
      db::Transaction tx(conn());
      for (int i = 1; i <= 999; ++i)
        conn().exec("insert into THXX (AJBH) values (?)", {today() + QString("%1").arg(i, 3, 10, QChar('0'))});
      tx.commit();
    }
    TfrmXWBL *w = open(OpenMode::New);
    fillRequired(w);
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Failed);
    QVERIFY(gate::last().text.contains("已用完"));
    QVERIFY(gate::last().text != "保存成功");
    QCOMPARE(w->currentCaseNumber(), QString());
    QCOMPARE(rowCount(), 999);
  }

  // A count of blanks is trimmed to empty and saved as "1", and the field is set to "1" as well,
  // so what is shown matches the row.
  void emptyCountSavedAsOne() {
    TfrmXWBL *w = open(OpenMode::New);
    fillRequired(w);
    child<QLineEdit>(w, "edtTHCS")->setText("  ");
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(child<QLineEdit>(w, "edtTHCS")->text(), QString("1"));
    QCOMPARE(column(w->currentCaseNumber(), "thcs"), QString("1"));
  }

  // Printing saves first but shows no message. The second print updates the row the first one
  // inserted, so the count stays at one.
  void printSavesSilently() {
    TfrmXWBL *w = open(OpenMode::New);
    fillRequired(w);
    // Each print ends in the preview, closed here at once.
    int previews = 0;
    // Counts only dialogs titled 预览, so a total of two shows that both prints reached the preview
    // and not some other dialog.
    auto closePreview = [&previews](QWidget *modal) {
      previews += modal->windowTitle() == QStringLiteral("预览");
      modal->close();
    };
    whenModal(closePreview);
    QTest::mouseClick(child<QPushButton>(w, "btnPrint"), Qt::LeftButton);
    QVERIFY(gate::shown().isEmpty());
    QCOMPARE(rowCount(), 1);
    whenModal(closePreview);
    QTest::mouseClick(child<QPushButton>(w, "btnPrint"), Qt::LeftButton);
    QCOMPARE(rowCount(), 1);
    QCOMPARE(previews, 2);
  }

  // With the clock setting, times are stored as "yyyy-MM-dd HH:mm"; with date only, just the date
  // is stored and 09:05 and 10:30 are dropped. The birth date is always a bare date.
  void storedTimes_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("with clock") << "1" << "2018-01-26 09:05" << "2018-01-26 10:30";
    QTest::newRow("date only") << "0" << "2018-01-26" << "2018-01-26";
  }
  void storedTimes() {
    QFETCH(QString, setting);
    QFETCH(QString, start);
    QFETCH(QString, end);
    longDatetime = setting;
    TfrmXWBL *w = open(OpenMode::New);
    fillRequired(w);
    child<QDateTimeEdit>(w, "dtKSSJ")->setDateTime(QDateTime(QDate(2018, 1, 26), QTime(9, 5)));
    child<QDateTimeEdit>(w, "dtJSSJ")->setDateTime(QDateTime(QDate(2018, 1, 26), QTime(10, 30)));
    child<QDateTimeEdit>(w, "dtCSRQ")->setDate(QDate(1980, 5, 7));
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Silent), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(column(w->currentCaseNumber(), "thkssj"), start);
    QCOMPARE(column(w->currentCaseNumber(), "thjssj"), end);
    QCOMPARE(column(w->currentCaseNumber(), "thdx_csrq"), QString("1980-05-07"));
  }

  // ---- modify and further interview --------------------------------------------------

  void modifyLoadsAndUpdatesTheSameRow() {
    // Clock times, so the stored "2018-01-26 09:05" loads with its hour and minute.
    longDatetime = "1";
    const QString id = storeSample("20180126001");
    TfrmXWBL *w = open(OpenMode::Modify, id);
    QVERIFY(gate::shown().isEmpty());
    QCOMPARE(w->currentCaseNumber(), QString("20180126001"));
    QCOMPARE(child<QLineEdit>(w, "edtAJMC")->text(), QString("张三盗窃案"));
    QCOMPARE(child<QLineEdit>(w, "edtTHCS")->text(), QString("2"));
    // In Modify mode the count can be edited; in a further interview it cannot.
    QVERIFY(child<QLineEdit>(w, "edtTHCS")->isEnabled());
    QCOMPARE(child<QComboBox>(w, "cmbTHLX")->currentText(), QString("证人询问"));
    QCOMPARE(child<QComboBox>(w, "cmbRYLX")->currentText(), QString("证人"));
    QCOMPARE(child<QComboBox>(w, "cmbXB")->currentText(), QString("女"));
    QCOMPARE(child<QComboBox>(w, "cmbXL")->currentText(), QString("高中"));
    QCOMPARE(child<QComboBox>(w, "cmbMZ")->currentText(), QString("回族"));
    QCOMPARE(child<QComboBox>(w, "cmbGJ")->currentText(), QString("美国"));
    QCOMPARE(child<QDateTimeEdit>(w, "dtKSSJ")->dateTime(), QDateTime(QDate(2018, 1, 26), QTime(9, 5)));
    QCOMPARE(child<QDateTimeEdit>(w, "dtJSSJ")->dateTime(), QDateTime(QDate(2018, 1, 26), QTime(10, 30)));
    QCOMPARE(child<QDateTimeEdit>(w, "dtCSRQ")->date(), QDate(1980, 5, 7));
    // The stored CR LF shows as a single line feed in the box, and the save below writes it back
    // as CR LF.
    QCOMPARE(child<QPlainTextEdit>(w, "mZW")->toPlainText(), QString("某厂\n工人"));
    QCOMPARE(w->textEditor()->text(), QString("问：姓名？\r\n答：张三。\r\n"));

    child<QLineEdit>(w, "edtJG")->setText("天津");
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Saved);
    // A second save in a row still updates the same row with the same id; it does not insert a
    // copy.
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(rowCount(), 1);
    const db::RecordSet r = row("20180126001");
    QCOMPARE(r.value(0, "id").toString(), id);
    QCOMPARE(r.value(0, "thdx_jg").toString(), QString("天津"));
    QCOMPARE(r.value(0, "thdx_zw").toString(), QString("某厂\r\n工人"));
    QCOMPARE(r.value(0, "thkssj").toString(), QString("2018-01-26 09:05"));
    QCOMPARE(r.value(0, "thnr").toString(), QString("问：姓名？\r\n答：张三。\r\n"));
  }

  // Date-only settings take the stored date and keep the picker's time of day.
  void dateOnlyLoadKeepsTimeOfDay() {
    longDatetime = "0";
    const QString id = storeSample("20180126001");
    const QTime before = QTime::currentTime();
    TfrmXWBL *w = open(OpenMode::Modify, id);
    const QDateTime shown = child<QDateTimeEdit>(w, "dtKSSJ")->dateTime();
    QCOMPARE(shown.date(), QDate(2018, 1, 26));
    QVERIFY(qAbs(shown.time().secsTo(before)) < 120);
  }

  // A further interview copies the person and the text from the stored row and raises the count by
  // one (2 to 3), locks the count and has no case number. Its first save inserts a new row with
  // the day's number and leaves the source row as it was; later saves update the new row.
  void furtherInterviewIsANewTranscript() {
    const QString id = storeSample("20180126001", "2");
    TfrmXWBL *w = open(OpenMode::FurtherInterview, id);
    QCOMPARE(child<QLineEdit>(w, "edtTHCS")->text(), QString("3"));
    QVERIFY(!child<QLineEdit>(w, "edtTHCS")->isEnabled());
    QCOMPARE(w->currentCaseNumber(), QString());
    QCOMPARE(child<QLineEdit>(w, "edtXM")->text(), QString("张三"));
    QCOMPARE(w->textEditor()->text(), QString("问：姓名？\r\n答：张三。\r\n"));
    w->textEditor()->append("问：还有吗？\r\n");
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(w->currentCaseNumber(), today() + "001");
    QCOMPARE(rowCount(), 2);
    QCOMPARE(column(today() + "001", "thcs"), QString("3"));
    QCOMPARE(column(today() + "001", "thdx_xm"), QString("张三"));
    QCOMPARE(column("20180126001", "thcs"), QString("2"));
    QCOMPARE(column("20180126001", "thnr"), QString("问：姓名？\r\n答：张三。\r\n"));
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(rowCount(), 2);
  }

  // A load that fails must never lead to a save over the stored row.
  void failedLoadRefusesToSave_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("bad start time") << "thkssj" << "昨天" << "“昨天”不是有效的日期时间";
    QTest::newRow("bad end time") << "thjssj" << "2018-01-26 下午" << "“2018-01-26 下午”不是有效的日期时间";
  }
  void failedLoadRefusesToSave() {
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, error);
    const QString id = storeSample("20180126001");
    // A column name cannot be bound as a parameter, so it is spliced in; it only ever comes from
    // the data table above.
    conn().exec(QString("update THXX set %1=? where id=?").arg(column), {value, id});
    TfrmXWBL *w = open(OpenMode::Modify, id);
    QCOMPARE(gate::last().text, "连接服务器失败，错误原因：" + error);
    QVERIFY(w->loadFailed());
    QCOMPARE(child<QLineEdit>(w, "edtAJMC")->text(), QString());  // nothing half-loaded
    // Cleared so that the count below covers only the refusal message and not the load error.
    gate::clear();
    fillRequired(w, "覆盖", "覆盖");
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Failed);
    QCOMPARE(gate::shown().size(), 1);
    QVERIFY(gate::last().text != "保存成功");
    QCOMPARE(int(gate::last().icon), int(QMessageBox::Critical));  // a refusal, not a result
    QCOMPARE(rowCount(), 1);
    // The QFETCH local named column hides the member function, so the call goes through this.
    QCOMPARE(this->column("20180126001", "ajmc"), QString("张三盗窃案"));
  }

  // A stored birth date that names no day shows as stored and is saved back
  // as stored until the user picks a day: passing through the field, or
  // opening the calendar and leaving it with Esc, keeps it; a key that edits
  // it starts from today; a day clicked in the calendar is taken.
  void birthDateNamingNoDay_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("shown");  // the field after the action, trimmed
    QTest::addColumn<QString>("saved");
    const QDate today = QDate::currentDate();
    const QString fifteenth = QDate(today.year(), today.month(), 15).toString("yyyy-MM-dd");
    QTest::newRow("untouched") << "不详" << "" << "不详" << "不详";
    QTest::newRow("Tab and Enter pass through") << "不详" << "tab enter" << "不详" << "不详";
    QTest::newRow("a year typed") << "不详" << "type 1975"
                                  << QString("1975-" + today.toString("MM-dd"))
                                  << QString("1975-" + today.toString("MM-dd"));
    QTest::newRow("arrow down") << "不详" << "down" << today.addYears(-1).toString("yyyy-MM-dd")
                                << today.addYears(-1).toString("yyyy-MM-dd");
    QTest::newRow("calendar left with Esc") << "不详" << "calendar" << "不详" << "不详";
    QTest::newRow("a day clicked in the calendar") << "不详" << "calendar 15" << fifteenth << fifteenth;
    // Nothing stored: a blank field, kept blank until a day is picked.
    QTest::newRow("empty, untouched") << "" << "" << "" << "";
    QTest::newRow("empty, Tab and Enter pass through") << "" << "tab enter" << "" << "";
    QTest::newRow("empty, a year typed") << "" << "type 1975"
                                         << QString("1975-" + today.toString("MM-dd"))
                                         << QString("1975-" + today.toString("MM-dd"));
    QTest::newRow("empty, a whole date typed") << "" << "type 1968-02-28" << "1968-02-28" << "1968-02-28";
    QTest::newRow("empty, no such day typed") << "" << "type 1969-02-29" << "" << "";
    QTest::newRow("empty, Backspace") << "" << "backspace" << "" << "";
    QTest::newRow("empty, calendar left with Esc") << "" << "calendar" << "" << "";
    QTest::newRow("empty, a day clicked in the calendar") << "" << "calendar 15" << fifteenth << fifteenth;
  }
  // The stored birth date is replaced with the case's value before open(), so the editor loads it
  // as it would any stored row.
  void birthDateNamingNoDay() {
    QFETCH(QString, stored);
    QFETCH(QString, action);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    const QString id = storeSample("20180126001");
    conn().exec("update THXX set thdx_csrq=? where id=?", {stored, id});
    TfrmXWBL *w = open(OpenMode::Modify, id);
    activate(w);
    // Fails with the text of the message, if the load showed one.
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    auto *birth = child<QDateTimeEdit>(w, "dtCSRQ");
    QCOMPARE(birth->text().trimmed(), stored);
    birth->setFocus();
    QTRY_VERIFY(birth->hasFocus());
    if (action == "tab enter") {
      QTest::keyClick(birth, Qt::Key_Tab);
      birth->setFocus();
      QTest::keyClick(birth, Qt::Key_Return);
    } else if (action.startsWith("type ")) {
      QTest::keyClicks(birth, action.mid(5));
    } else if (action == "down") {
      QTest::keyClick(birth, Qt::Key_Down);
    } else if (action == "backspace") {
      QTest::keyClick(birth, Qt::Key_Backspace);
    } else if (action.startsWith("calendar")) {
      // The arrow, where the window system sends the click.
      const QPoint arrow(birth->width() - 6, birth->height() / 2);
      QCOMPARE(birth->childAt(arrow), nullptr);
      QTest::mouseClick(birth, Qt::LeftButton, {}, arrow);
      QCalendarWidget *calendar = birth->calendarWidget();
      QTRY_VERIFY(calendar->isVisible());
      // Even though the field names no day, the calendar opens on today, and opening it leaves the
      // field's text as stored.
      QCOMPARE(calendar->selectedDate(), QDate::currentDate());  // opens on today's month
      QCOMPARE(birth->text().trimmed(), stored);
      if (action == "calendar") {
        QTest::keyClick(calendar, Qt::Key_Escape);
      } else {
        // Scans the day cells of the grid for the first one whose text is the day number after
        // "calendar ". Header cells never match, and 15 occurs only once.
        auto *days = calendar->findChild<QTableView *>();
        QModelIndex day;
        for (int r = 0; r < days->model()->rowCount() && !day.isValid(); ++r)
          for (int c = 0; c < days->model()->columnCount() && !day.isValid(); ++c)
            if (days->model()->index(r, c).data().toString() == action.mid(9))
              day = days->model()->index(r, c);
        QVERIFY(day.isValid());
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(day).center());
      }
      QTRY_VERIFY(!calendar->isVisible());
    }
    QCOMPARE(birth->text().trimmed(), shown);
    QTest::mouseClick(child<QPushButton>(w, "btnSave"), Qt::LeftButton);
    QCOMPARE(gate::last().text, QString("保存成功"));
    QCOMPARE(column("20180126001", "thdx_csrq"), saved);
  }

  // Dates and times typed as they are written, with their separators, after
  // a click on a part of the field: the save stores what was typed. A date
  // that names no day is refused whole, said under the field, and the
  // field's value is saved as it was.
  void datesTypedAsWritten_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<bool>("clockTimes");
    QTest::addColumn<int>("part");  // clicked: 0 the year, 3 the hour
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("hint");  // under the field afterwards
    QTest::newRow("birth, with separators") << "dtCSRQ" << false << 0 << false << "1968-02-28"
                                            << "thdx_csrq" << "1968-02-28" << "";
    QTest::newRow("birth, digits alone") << "dtCSRQ" << false << 0 << false << "19680228" << "thdx_csrq"
                                         << "1968-02-28" << "";
    QTest::newRow("birth, short month and day") << "dtCSRQ" << false << 0 << false << "1968-2-8"
                                                << "thdx_csrq" << "1968-02-08" << "";
    QTest::newRow("birth, slashes") << "dtCSRQ" << false << 0 << false << "1975/11/3" << "thdx_csrq"
                                    << "1975-11-03" << "";
    QTest::newRow("birth, Ctrl+A then a leap day") << "dtCSRQ" << false << 2 << true << "1968-02-29"
                                                   << "thdx_csrq" << "1968-02-29" << "";
    QTest::newRow("birth, the day alone") << "dtCSRQ" << false << 2 << false << "5" << "thdx_csrq"
                                          << "1980-05-05" << "";
    QTest::newRow("birth, no such day") << "dtCSRQ" << false << 0 << false << "1969-02-29" << "thdx_csrq"
                                        << "1980-05-07" << "“1969-02-29”不是有效的日期，请重新输入";
    QTest::newRow("birth, no such month, the rest ignored")
        << "dtCSRQ" << false << 0 << false << "1968-13-05" << "thdx_csrq" << "1980-05-07"
        << "“1968-13”不是有效的日期，请重新输入";
    // A part left short, and Tab or Enter: the field would put back another year.
    QTest::newRow("birth, a year cut short, Tab") << "dtCSRQ" << false << 0 << false << "196\t" << "thdx_csrq"
                                                  << "1980-05-07" << "“196”不是有效的日期，请重新输入";
    QTest::newRow("birth, a year cut short, Enter") << "dtCSRQ" << false << 0 << false << "196\r"
                                                    << "thdx_csrq" << "1980-05-07" << "“196”不是有效的日期，请重新输入";
    QTest::newRow("start, date and time") << "dtKSSJ" << true << 0 << false << "2026-12-10 09:05"
                                          << "thkssj" << "2026-12-10 09:05" << "";
    QTest::newRow("end, short parts") << "dtJSSJ" << true << 0 << false << "2026-12-1 9:5" << "thjssj"
                                      << "2026-12-01 09:05" << "";
    QTest::newRow("start, Ctrl+A") << "dtKSSJ" << true << 4 << true << "2025-06-30 18:45" << "thkssj"
                                   << "2025-06-30 18:45" << "";
    QTest::newRow("start, the hour clicked") << "dtKSSJ" << true << 3 << false << "7:30" << "thkssj"
                                             << "2018-01-26 07:30" << "";
    QTest::newRow("end, no such hour") << "dtJSSJ" << true << 3 << false << "25:00" << "thjssj"
                                       << "2018-01-26 10:30" << "“25”不是有效的日期时间，请重新输入";
    QTest::newRow("start, no such hour, the rest ignored")
        << "dtKSSJ" << true << 0 << false << "2026-12-10 24:30" << "thkssj" << "2018-01-26 09:05"
        << "“2026-12-10 24”不是有效的日期时间，请重新输入";
    QTest::newRow("start, date alone") << "dtKSSJ" << false << 0 << false << "2026-12-10" << "thkssj"
                                       << "2026-12-10" << "";
    QTest::newRow("end, date alone, short parts") << "dtJSSJ" << false << 0 << false << "2027-1-2"
                                                  << "thjssj" << "2027-01-02" << "";
  }
  void datesTypedAsWritten() {
    QFETCH(QString, picker);
    QFETCH(bool, clockTimes);
    QFETCH(int, part);
    QFETCH(bool, selectAll);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QFETCH(QString, saved);
    QFETCH(QString, hint);
    // The setting decides both the picker's format and what a save stores, so a date-only row
    // saves "2026-12-10" without a time.
    longDatetime = clockTimes ? "1" : "0";
    const QString id = storeSample("20180126001");
    TfrmXWBL *w = open(OpenMode::Modify, id);
    activate(w);
    auto *dates = child<QDateTimeEdit>(w, picker.toLatin1().constData());
    if (selectAll) {
      QVERIFY(typeIntoPicker(dates, part, QString()));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
      typeAsOnAKeyboard(QApplication::focusWidget(), typed);
    } else {
      QVERIFY(typeIntoPicker(dates, part, typed));
    }
    // A value ending in Tab has already left the field, so no further Tab is sent and the hint is
    // checked after it. Every other value is left with one Tab here.
    const bool leftInTyping = typed.endsWith('\t');
    if (!leftInTyping) {
      if (!hint.isEmpty()) {
        // While the field still has the focus, a refused value shows its hint and the field shows
        // its value from before the typing.
        QTRY_COMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), hint);
        QCOMPARE(dates->text(), saved);  // back as it was, the rest ignored
      }
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QVERIFY(!dates->hasFocus());
    if (leftInTyping || hint.isEmpty()) {
      // A short wait lets any tooltip appear, so that an empty hint really means none is shown.
      QTest::qWait(20);
      QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), hint);
    }
    QTest::mouseClick(child<QPushButton>(w, "btnSave"), Qt::LeftButton);
    QCOMPARE(gate::last().text, QString("保存成功"));
    // The QFETCH local named column hides the member function, so the call goes through this.
    QCOMPARE(this->column("20180126001", column.toLatin1().constData()), saved);
    longDatetime.clear();
  }

  // After a refused typing a click on a part of the field starts a new one.
  void typingAgainAfterARefusal() {
    const QString id = storeSample("20180126001");
    TfrmXWBL *w = open(OpenMode::Modify, id);
    activate(w);
    auto *birth = child<QDateTimeEdit>(w, "dtCSRQ");
    QVERIFY(typeIntoPicker(birth, 0, "1968-13-05"));
    QCOMPARE(birth->text(), QString("1980-05-07"));
    QVERIFY(typeIntoPicker(birth, 0, "1970-01-02"));
    QCOMPARE(birth->text(), QString("1970-01-02"));
    QTest::mouseClick(child<QPushButton>(w, "btnSave"), Qt::LeftButton);
    QCOMPARE(gate::last().text, QString("保存成功"));
    QCOMPARE(column("20180126001", "thdx_csrq"), QString("1970-01-02"));
  }

  // The wheel over a date, time or list field that has not the focus
  // scrolls the panel and changes nothing, an empty birth date included;
  // the field with the focus takes it.
  void wheelOverFieldsScrollsThePanel() {
    longDatetime = "1";
    const QString id = storeSample("20180126001");
    // An empty birth date, so the test also shows that the wheel does not fill in a date that was
    // blank.
    conn().exec("update THXX set thdx_csrq='' where id=?", {id});
    TfrmXWBL *w = open(OpenMode::Modify, id);
    activate(w);
    w->textEditor()->setFocus();
    auto *panel = child<QScrollArea>(w, "scrollBasic");
    QScrollBar *bar = panel->verticalScrollBar();
    // Small enough that the particulars scroll, as on a small screen.
    w->showNormal();
    w->resize(1024, 480);
    QTRY_VERIFY(bar->maximum() > 0);
    const char *fields[] = {"cmbTHLX", "cmbRYLX", "dtKSSJ", "dtJSSJ", "cmbXB",
                            "dtCSRQ",  "cmbXL",   "cmbMZ",  "cmbZZMM", "cmbGJ"};
    for (const char *name : fields) {
      auto *field = child<QWidget>(w, name);
      panel->ensureWidgetVisible(field);
      // Lists are compared by current text, date and time fields by their shown text.
      const QString before = field->property(qobject_cast<QComboBox *>(field) ? "currentText" : "text").toString();
      const int scrolled = bar->value();
      // The wheel is turned by -1 notch while the bar can still move that way and by +1 once it is
      // at its maximum, so every turn has room to move the bar and a changed value proves the
      // panel took the wheel.
      const int notches = scrolled < bar->maximum() ? -1 : 1;
      QVERIFY2(turnWheel(field, field->rect().center(), notches), name);
      QVERIFY2(bar->value() != scrolled, name);
      QVERIFY2(!field->hasFocus(), name);
      QCOMPARE(field->property(qobject_cast<QComboBox *>(field) ? "currentText" : "text").toString(), before);
    }
    // Apart from scrolling, nothing changed: the empty birth date is still empty, and the save
    // below writes every stored value back untouched.
    QCOMPARE(child<QDateTimeEdit>(w, "dtCSRQ")->text().trimmed(), QString());
    QTest::mouseClick(child<QPushButton>(w, "btnSave"), Qt::LeftButton);
    QCOMPARE(gate::last().text, QString("保存成功"));
    const db::RecordSet stored = row("20180126001");
    QCOMPARE(stored.value(0, "thlx").toString(), QString("证人询问"));
    QCOMPARE(stored.value(0, "rylx").toString(), QString("证人"));
    QCOMPARE(stored.value(0, "thkssj").toString(), QString("2018-01-26 09:05"));
    QCOMPARE(stored.value(0, "thjssj").toString(), QString("2018-01-26 10:30"));
    QCOMPARE(stored.value(0, "thdx_xb").toString(), QString("女"));
    QCOMPARE(stored.value(0, "thdx_csrq").toString(), QString());
    QCOMPARE(stored.value(0, "thdx_xl").toString(), QString("高中"));
    QCOMPARE(stored.value(0, "thdx_mz").toString(), QString("回族"));
    QCOMPARE(stored.value(0, "thdx_zzmm").toString(), QString("群众"));
    QCOMPARE(stored.value(0, "thdx_gj").toString(), QString("美国"));

    // With the focus, the list takes the wheel.
    auto *sex = child<QComboBox>(w, "cmbXB");
    panel->ensureWidgetVisible(sex);
    sex->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(sex->hasFocus());
    const int scrolled = bar->value();
    QVERIFY(turnWheel(sex, sex->rect().center(), -1));
    QCOMPARE(sex->currentText(), QString("其他"));
    QCOMPARE(bar->value(), scrolled);
    longDatetime.clear();
  }

  // No row has id 4242. The window opens empty without a message, but the save is refused with a
  // message, and the row that does exist is untouched.
  void modifyWithoutRowRefusesToSave() {
    storeSample("20180126001");
    TfrmXWBL *w = open(OpenMode::Modify, "4242");
    QVERIFY(gate::shown().isEmpty());  // a missing row opens an empty transcript
    QCOMPARE(child<QLineEdit>(w, "edtAJMC")->text(), QString());
    fillRequired(w);
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Failed);
    QCOMPARE(gate::last().text, QString("未找到要修改的询问笔录，本次未保存。"));
    QCOMPARE(rowCount(), 1);
    QCOMPARE(column("20180126001", "ajmc"), QString("张三盗窃案"));
  }

  // The row is deleted behind the open window. The update then touches nothing, and the save
  // reports the case number instead of success.
  void rowRemovedWhileOpenIsNotReportedSaved() {
    const QString id = storeSample("20180126001");
    TfrmXWBL *w = open(OpenMode::Modify, id);
    conn().exec("delete from THXX where id=?", {id});
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Failed);
    QVERIFY(gate::last().text.contains("20180126001"));
    QVERIFY(gate::last().text != "保存成功");
    QCOMPARE(rowCount(), 0);
  }

  // With sfjm set to 1 the text area shows a fixed placeholder and the button offers 解密. A save
  // keeps the stored thnr and sfjm as they were, even after typing over the placeholder.
  void encryptedTextKeptAsStored() {
    const QString id = storeRow("20180126001", {{"ajmc", "案"}, {"thdx_xm", "人"}, {"thcs", "1"},
                                                {"thnr", "0A1B2C3D"}, {"sfjm", "1"}});
    TfrmXWBL *w = open(OpenMode::Modify, id);
    QCOMPARE(w->textEditor()->text(),
             QStringLiteral("********************************内容已加密**********************************************"));
    QCOMPARE(child<QPushButton>(w, "btnjm")->text(), QString("解密"));
    w->textEditor()->append("typed over the placeholder");
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(column("20180126001", "thnr"), QString("0A1B2C3D"));
    QCOMPARE(column("20180126001", "sfjm"), QString("1"));
  }

  // Stored values outside the lists are shown and saved again unchanged.
  void valuesOutsideTheListsKept() {
    const QString id = storeRow("20180126001", {{"ajmc", "案"}, {"thdx_xm", "人"}, {"thcs", "1"},
                                                {"thlx", "专项询问"}, {"rylx", "  "}, {"thdx_xb", "未知"},
                                                {"thdx_mz", "外国血统"}, {"thdx_gj", "火星"}});
    TfrmXWBL *w = open(OpenMode::Modify, id);
    QCOMPARE(child<QComboBox>(w, "cmbTHLX")->currentText(), QString("专项询问"));
    QCOMPARE(child<QComboBox>(w, "cmbXB")->currentText(), QString("未知"));
    QCOMPARE(child<QComboBox>(w, "cmbMZ")->currentText(), QString("外国血统"));
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Silent), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(column("20180126001", "thlx"), QString("专项询问"));
    QCOMPARE(column("20180126001", "rylx"), QString(""));
    QCOMPARE(column("20180126001", "thdx_xb"), QString("未知"));
    QCOMPARE(column("20180126001", "thdx_mz"), QString("外国血统"));
    QCOMPARE(column("20180126001", "thdx_gj"), QString("火星"));
  }

  // ---- texts ---------------------------------------------------------------------------

  void textRoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("crlf and chinese") << QString("问：你好吗？\r\n答：好。\r\n\r\n  缩进的行\r\n");
    QTest::newRow("no final break") << QString("问：'\"\\%_;--\r\n答：");
    QTest::newRow("blank lines only") << QString("\r\n\r\n\r\n");
    QTest::newRow("outside gbk") << QString::fromUtf8("问：😀 € ÄÖ\r\n答：𠀀");
    QTest::newRow("starts with U+FEFF") << QChar(0xFEFF) + QString("问：姓名？\r\n答：张三。");
    QTest::newRow("long") << QString("问：") + QString(30000, QChar(0x5B57)) + "\r\n答：完";
  }
  void textRoundTrip() {
    QFETCH(QString, text);
    TfrmXWBL *w = open(OpenMode::New);
    fillRequired(w);
    w->textEditor()->setText(text);
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Silent), TfrmXWBL::SaveResult::Saved);
    QCOMPARE(column(today() + "001", "thnr"), text);
    // The row id is what a Modify open needs; the case number alone is not enough.
    const QString id = row(today() + "001").value(0, "id").toString();
    gate::queueAnswer(QMessageBox::Ok);
    w->close();
    TfrmXWBL *again = open(OpenMode::Modify, id);
    QCOMPARE(again->textEditor()->text(), text);
  }

  // Quotes, SQL-looking text and text up to each field's limit in every field,
  // through insert, update and load.
  void awkwardTextInEveryField() {
    // Goes through a first save (insert), a second (update) and a reload, so every field's value
    // passes each of the three paths.
    const QString awkward = QStringLiteral("O'Brien \"引号\" ';--");  // 19 GBK bytes
    struct Field {
      const char *control;
      const char *column;
      int limit;  // GBK bytes, 0: none
    };
    const Field fields[] = {
        {"edtAJMC", "ajmc", 0},        {"edtTHCS", "thcs", 0},        {"edtTHDD", "thdd", 100},
        {"edtTHR", "thr", 100},        {"edtJLR", "jlr", 100},        {"edtXM", "thdx_xm", 16},
        {"edtCYM", "thdx_cym", 16},    {"cmbXL", "thdx_xl", 10},      {"edtNL", "thdx_nl", 2},
        {"cmbMZ", "thdx_mz", 16},      {"cmbZZMM", "thdx_zzmm", 16},  {"edtJG", "thdx_jg", 16},
        {"cmbGJ", "thdx_gj", 16},      {"edtSFZH", "thdx_sfzm", 21},  {"mZW", "thdx_zw", 100},
        {"mJTZZ", "thdx_jtzz", 100},   {"mLXFS", "thdx_lxfs", 100},   {"rddb", "thdx_rddb", 100},
        {"ay", "thdx_ay", 100}};
    // Without a limit: a tag, the awkward text and 3000 more characters. With a limit of 2: just
    // the two quote characters. Otherwise the tag and both quotes, then characters added while
    // gbk::byteLength stays within the limit. For a two-byte character and a limit of 16: 3 + 6 ×
    // 2 = 15 bytes, because a seventh would make 17.
    auto valueFor = [&](const Field &f, const QString &tag) {
      if (f.limit == 0) return tag + awkward + QString(3000, QChar(0x957F));
      if (f.limit == 2) return QStringLiteral("'\"");
      QString v = tag + "'\"";
      while (gbk::byteLength(v + QChar(0x5B57)) <= f.limit) v += QChar(0x5B57);
      return v;
    };
    TfrmXWBL *w = open(OpenMode::New);
    // List fields are set with setEditText, because the values are not among their entries.
    auto setAll = [&](const QString &tag) {
      for (const Field &f : fields) {
        QWidget *c = child<QWidget>(w, f.control);
        const QString v = valueFor(f, tag);
        if (auto *e = qobject_cast<QLineEdit *>(c)) e->setText(v);
        else if (auto *m = qobject_cast<QPlainTextEdit *>(c)) m->setPlainText(v);
        else if (auto *cb = qobject_cast<QComboBox *>(c)) cb->setEditText(v);
      }
    };
    auto checkAll = [&](const QString &ajbh, const QString &tag) {
      const db::RecordSet r = row(ajbh);
      for (const Field &f : fields) QCOMPARE(r.value(0, f.column).toString(), valueFor(f, tag));
    };
    setAll("A");
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Saved);
    const QString ajbh = w->currentCaseNumber();
    checkAll(ajbh, "A");
    setAll("B");
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Saved);
    checkAll(ajbh, "B");
    const QString id = row(ajbh).value(0, "id").toString();
    gate::queueAnswer(QMessageBox::Ok);
    w->close();
    // A fresh window loads the updated row; every control must show exactly the second round's
    // value.
    TfrmXWBL *again = open(OpenMode::Modify, id);
    for (const Field &f : fields) {
      QWidget *c = child<QWidget>(again, f.control);
      QString shown;
      if (auto *e = qobject_cast<QLineEdit *>(c)) shown = e->text();
      else if (auto *m = qobject_cast<QPlainTextEdit *>(c)) shown = m->toPlainText();
      else if (auto *cb = qobject_cast<QComboBox *>(c)) shown = cb->currentText();
      QCOMPARE(shown, valueFor(f, "B"));
    }
  }

  // Typing stops at each field's limit in GBK bytes, a Chinese character counting two.
  void byteLimits_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("name 16") << "edtXM" << "欧阳张三李四王五赵" << "欧阳张三李四王五";
    QTest::newRow("name mixed") << "edtXM" << "abc张三李四王五赵" << "abc张三李四王五";
    QTest::newRow("age 2") << "edtNL" << "123" << "12";
    QTest::newRow("age chinese") << "edtNL" << "三十" << "三";
    QTest::newRow("id 21") << "edtSFZH" << "1101011980050700112345" << "110101198005070011234";
    QTest::newRow("education 10") << "cmbXL" << "博士后研究员级" << "博士后研究";
    QTest::newRow("place 100") << "edtTHDD" << QString(51, QChar(0x5BA4)) << QString(50, QChar(0x5BA4));
    QTest::newRow("memo 100") << "mZW" << QString(51, QChar(0x5382)) << QString(50, QChar(0x5382));
    QTest::newRow("case name unlimited") << "edtAJMC" << QString(300, QChar(0x6848)) << QString(300, QChar(0x6848));
  }
  void byteLimits() {
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    TfrmXWBL *w = open(OpenMode::New);
    QWidget *c = child<QWidget>(w, control.toLatin1().constData());
    if (auto *e = qobject_cast<QLineEdit *>(c)) {
      e->clear();
      typeText(e, typed);
      QCOMPARE(e->text(), kept);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(c)) {
      typeText(m, typed);
      QCOMPARE(m->toPlainText(), kept);
    } else if (auto *cb = qobject_cast<QComboBox *>(c)) {
      // The list's line edit is cleared and typed into, as a user would edit the list's text.
      cb->setEditText(QString());
      typeText(cb->lineEdit(), typed);
      QCOMPARE(cb->currentText(), kept);
    }
  }

  // A line break in a box of several lines is stored as CR LF and counts its
  // two bytes: what the box takes is what the row holds, within the limit.
  void memoLineBreakCountsTwoBytes_data() {
    QTest::addColumn<int>("before");  // Chinese characters typed before Return
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("storedBytes");
    const QString c48(48, QChar(0x5BB6)), c49(49, QChar(0x5BB6)), c50(50, QChar(0x5BB6));
    QTest::newRow("48, Return, AB: all fits") << 48 << c48 + "\nAB" << c48 + "\r\nAB" << 100;
    QTest::newRow("49, Return, AB: the break fills it") << 49 << c49 + "\n" << c49 << 98;
    QTest::newRow("50, Return, AB: nothing more") << 50 << c50 << c50 << 100;
  }
  void memoLineBreakCountsTwoBytes() {
    QFETCH(int, before);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(int, storedBytes);
    TfrmXWBL *w = open(OpenMode::New);
    child<QLineEdit>(w, "edtAJMC")->setText("换行案");
    child<QLineEdit>(w, "edtXM")->setText("张三");
    auto *memo = child<QPlainTextEdit>(w, "mJTZZ");
    memo->setFocus();
    typeText(memo, QString(before, QChar(0x5BB6)));
    QTest::keyClick(memo, Qt::Key_Return);
    typeText(memo, "AB");
    QCOMPARE(memo->toPlainText(), shown);
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Announced), TfrmXWBL::SaveResult::Saved);
    const QString held = row(w->currentCaseNumber()).value(0, "thdx_jtzz").toString();
    QCOMPARE(held, stored);
    QCOMPARE(gbk::byteLength(held), storedBytes);
  }

  // ---- look ------------------------------------------------------------------------------

  void lookIsRememberedInDocInfo() {
    // The kit's default size "16" is no size name, so no list item is chosen while the text is
    // still 16 points. Nothing is written for fontSize until the user picks a size.
    const QString ini = DwszIni();
    TfrmXWBL *w = open(OpenMode::New);
    // The kit's defaults: size "16" is no size name, dividers and colouring on.
    QCOMPARE(child<QComboBox>(w, "cmbfontsize")->currentIndex(), -1);
    QCOMPARE(w->textEditor()->textFont().pointSize(), 16);
    QVERIFY(child<QCheckBox>(w, "chkXHX")->isChecked());
    QVERIFY(child<QCheckBox>(w, "chkYS")->isChecked());
    QVERIFY(w->textEditor()->dividersVisible());
    QCOMPARE(ReadIniString(ini, "docInfo", "fontSize"), QString());
    QCOMPARE(ReadIniString(ini, "docInfo", "underline"), QString("1"));
    QCOMPARE(ReadIniString(ini, "docInfo", "colorsplit"), QString("1"));

    auto *size = child<QComboBox>(w, "cmbfontsize");
    size->setCurrentIndex(size->findText("小四"));
    // setCurrentIndex does not emit textActivated, which Qt sends only for a user's choice, so the
    // test emits it the way a real pick would.
    emit size->textActivated("小四");
    QCOMPARE(w->textEditor()->textFont().pointSize(), 12);
    QCOMPARE(ReadIniString(ini, "docInfo", "fontSize"), QString("小四"));
    QCOMPARE(DocFontSize, QString("小四"));
    QTest::mouseClick(child<QCheckBox>(w, "chkXHX"), Qt::LeftButton);
    QVERIFY(!w->textEditor()->dividersVisible());
    QCOMPARE(ReadIniString(ini, "docInfo", "underline"), QString("0"));
    QTest::mouseClick(child<QCheckBox>(w, "chkYS"), Qt::LeftButton);
    QVERIFY(!w->textEditor()->colouring());
    QCOMPARE(ReadIniString(ini, "docInfo", "colorsplit"), QString("0"));
    auto *font = child<QComboBox>(w, "FontName");
    QVERIFY(font->count() > 0);  // the Chinese fonts installed
    font->setCurrentIndex(font->count() - 1);
    const QString chosenFont = font->currentText();
    emit font->textActivated(chosenFont);
    QCOMPARE(ReadIniString(ini, "docInfo", "fontName"), chosenFont);

    // The next window reads the size, dividers, colouring and font back from the settings file and
    // DocFontSize.
    gate::queueAnswer(QMessageBox::Ok);
    w->close();
    TfrmXWBL *next = open(OpenMode::New);
    QCOMPARE(child<QComboBox>(next, "cmbfontsize")->currentText(), QString("小四"));
    QCOMPARE(next->textEditor()->textFont().pointSize(), 12);
    QVERIFY(!child<QCheckBox>(next, "chkXHX")->isChecked());
    QVERIFY(!next->textEditor()->dividersVisible());
    QVERIFY(!child<QCheckBox>(next, "chkYS")->isChecked());
    QCOMPARE(child<QComboBox>(next, "FontName")->currentText(), chosenFont);
  }

  // The look is cosmetic: a rule file or settings file that cannot be used
  // does not keep the transcript from loading.
  void cosmeticFailuresStillLoad() {
    const QString id = storeSample("20180126001");
    QFile::remove(m_folder->path("sys/ini.hgl"));
    QVERIFY(QDir().mkpath(m_folder->path("sys/ini.hgl")));
    QFile::remove(m_folder->path("sys/dwsz.ini"));
    QVERIFY(QDir().mkpath(m_folder->path("sys/dwsz.ini")));
    DocFontSize = "小四";
    TfrmXWBL *w = open(OpenMode::Modify, id);
    QVERIFY(gate::shown().isEmpty());
    QCOMPARE(child<QLineEdit>(w, "edtAJMC")->text(), QString("张三盗窃案"));
    QCOMPARE(w->textEditor()->text(), QString("问：姓名？\r\n答：张三。\r\n"));
    QCOMPARE(w->textEditor()->textFont().pointSize(), 12);
    QVERIFY(child<QCheckBox>(w, "chkXHX")->isChecked());
    // A choice the user makes now is applied and the failed write reported.
    QTest::mouseClick(child<QCheckBox>(w, "chkXHX"), Qt::LeftButton);
    QVERIFY(!w->textEditor()->dividersVisible());
    // A later change of look is still applied to the text at once, while the failed write is
    // reported with a critical message; the transcript itself still saves.
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    QCOMPARE(w->SaveTranscript(TfrmXWBL::SaveMode::Silent), TfrmXWBL::SaveResult::Saved);
  }

  // ---- writing actions --------------------------------------------------------------------

  void questionAndAnswerKeysFromAnotherField() {
    TfrmXWBL *w = open(OpenMode::New);
    activate(w);
    auto *name = child<QLineEdit>(w, "edtXM");
    name->setFocus();
    name->setText("张三");
    QTest::keyClick(name, Qt::Key_F1);
    QCOMPARE(w->textEditor()->text(), QString("问："));
    QCOMPARE(name->text(), QString("张三"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->textEditor()));
    typeText(w->textEditor(), "你叫什么？");
    child<QLineEdit>(w, "edtAJMC")->setFocus();
    QTest::keyClick(child<QLineEdit>(w, "edtAJMC"), Qt::Key_F2);
    QCOMPARE(w->textEditor()->text(), QString("问：你叫什么？\r\n答："));
    QCOMPARE(child<QLineEdit>(w, "edtAJMC")->text(), QString());
  }

  // At 1366 by 743 the right side panel is 287 pixels wide. F5 flips each side on its own, so from
  // both shown it hides both (the right shrinks to its 12-pixel strip), and from the left alone
  // hidden it swaps the two. A strip click toggles only its own side.
  void fullScreenAndStrips() {
    TfrmXWBL *w = open(OpenMode::New);
    w->resize(1366, 743);  // the design size: the side panels at their full widths
    activate(w);
    auto *left = child<QWidget>(w, "Panel4");
    auto *right = child<QWidget>(w, "Panel7");
    auto *leftStrip = child<QLabel>(w, "Panel5");
    auto *rightStrip = child<QLabel>(w, "Panel10");
    auto *rightPanel = child<QWidget>(w, "Panel9");
    auto state = [&] {
      return QStringList{left->isHidden() ? "L-" : "L+", right->isHidden() ? "R-" : "R+",
                         leftStrip->text(), rightStrip->text(), QString::number(rightPanel->width())};
    };
    const QStringList start = {"L+", "R+", "<<", ">>", "287"};
    QCOMPARE(state(), start);
    QTest::keyClick(w->textEditor(), Qt::Key_F5);
    // The widths are checked, so pending layout events must run first.
    QCoreApplication::processEvents();
    QCOMPARE(state(), QStringList({"L-", "R-", ">>", "<<", "12"}));
    QVERIFY(leftStrip->isVisible() && rightStrip->isVisible());
    QTest::keyClick(w->textEditor(), Qt::Key_F5);
    QCoreApplication::processEvents();
    QCOMPARE(state(), start);

    QTest::mouseClick(leftStrip, Qt::LeftButton);
    QCOMPARE(state(), QStringList({"L-", "R+", ">>", ">>", "287"}));
    QTest::keyClick(child<QLineEdit>(w, "edtXM"), Qt::Key_F5);
    QCoreApplication::processEvents();
    QCOMPARE(state(), QStringList({"L+", "R-", "<<", "<<", "12"}));
    QTest::mouseClick(rightStrip, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(state(), start);
  }

  // ---- closing -------------------------------------------------------------------------------

  void closeQuestion_data() {
    QTest::addColumn<bool>("exitButton");
    QTest::newRow("退出(&X)") << true;
    QTest::newRow("close box") << false;
  }
  void closeQuestion() {
    QFETCH(bool, exitButton);
    TfrmXWBL *w = open(OpenMode::New);
    // Watches for the window's deletion without leaving a dangling pointer.
    QPointer<TfrmXWBL> guard(w);
    w->textEditor()->setText("没保存的内容");
    auto tryClose = [&] {
      if (exitButton)
        QTest::mouseClick(child<QPushButton>(w, "btnEXIT"), Qt::LeftButton);
      else
        w->close();
    };
    // Cancel keeps the window open and registered and the unsaved text in place; Ok closes it.
    gate::queueAnswer(QMessageBox::Cancel);
    tryClose();
    QCOMPARE(gate::last().text, CloseQuestion);
    QCOMPARE(gate::last().caption, QString("提示"));
    QCOMPARE(gate::last().icon, QMessageBox::Information);
    QCOMPARE(gate::last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY(w->isVisible());
    QCOMPARE(EditorWindow(), w);
    QCOMPARE(w->textEditor()->text(), QString("没保存的内容"));

    gate::queueAnswer(QMessageBox::Ok);
    tryClose();
    QCOMPARE(EditorWindow(), nullptr);
    QVERIFY(!EditorShowing());
    // The window is deleted through deferred deletion, so those events must be dispatched before
    // the guard can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QCOMPARE(rowCount(), 0);  // closing never saves
  }

  // Whatever ends the program goes through the editor's close question first.
  void applicationEndAsksTheEditor() {
    QVERIFY(!applife::editorExists());
    QVERIFY(applife::closeEditor());  // no editor: nothing to ask
    QVERIFY(gate::shown().isEmpty());
    TfrmXWBL *w = open(OpenMode::New);
    QVERIFY(applife::editorExists());
    QVERIFY(applife::editorShowing());
    gate::queueAnswer(QMessageBox::Cancel);
    QVERIFY(!applife::closeEditor());
    QCOMPARE(gate::last().text, CloseQuestion);
    QCOMPARE(EditorWindow(), w);
    QVERIFY(w->isVisible());
    gate::queueAnswer(QMessageBox::Ok);
    QVERIFY(applife::closeEditor());
    QVERIFY(!applife::editorExists());
  }
};

QTEST_MAIN(TstXWBL)
#include "tst_editor.moc"
