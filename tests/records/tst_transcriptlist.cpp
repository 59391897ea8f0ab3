// The transcript list driven offscreen: its controls at creation, each filter
// from its control, the row limit, the date-order refusal, the empty result,
// what the record actions open in the editor and what its save stores,
// deletion, the refusals while the editor is showing, a failing query, and
// case names of any length.
#include "records/ListGrid.h"
#include "records/NRCK.h"
#include "records/Register.h"
#include "records/SearchTHDX.h"
#include "records/CheckDateEdit.h"

#include "app/kit/AppLife.h"
#include "app/kit/ChildPlacement.h"
#include "app/Main.h"
#include "app/SysLogin.h"
#include "app/kit/FeatureWindows.h"
#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "platform/gui/GridFind.h"
#include "platform/gui/MessageGate.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "support/TestFolder.h"
#include "DateFilterTyping.h"
#include "transcript/EditorAccess.h"
#include "transcript/Register.h"
#include "transcript/XWBL.h"
#include "transcript/textedit/TranscriptEdit.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using records::CheckDateEdit;
using records::ListGrid;

namespace {

// One stored transcript. insertRows converts each UTF-8 literal into the THXX column of the same
// short name, in this order: ajbh to AJBH, xm and xb to thdx_xm and thdx_xb, kssj and jssj to
// thkssj and thjssj.
struct Row {
  const char *ajbh, *ajmc, *thlx, *xm, *xb, *kssj, *jssj;
};
// Four rows the filter cases are written against. They cover two start-time forms (minute and date
// only), one interview that runs past midnight into the next day, three sexes and three interview
// types, plus two case names that share the prefix 盗窃.
const Row kRows[] = {
    {"20240105001", "盗窃案", "证人询问", "张三", "男", "2024-01-05 09:00", "2024-01-05 10:30"},
    {"20240106001", "诈骗案", "事故调查询问", "李四", "女", "2024-01-06", "2024-01-06"},
    {"20240107001", "抢劫案", "证人询问", "ZHANG", "其他", "2024-01-07 23:59", "2024-01-08 00:30"},
    {"20240108001", "盗窃案二", "一般询问", "王五", "男", "2024-01-08 10:00", "2024-01-08 11:00"},
};
// All four case numbers in the order an unfiltered search is expected to list them, latest first.
// Filter cases compare against it, and the row-limit case takes its first three.
const QStringList kAll{"20240108001", "20240107001", "20240106001", "20240105001"};
// Refusal text the list shows while the editor is showing. It is the same text as CloseEditorFirst
// in the program-close test.
const QString kCloseEditorFirst = QStringLiteral("请先关闭询问笔录窗口！");

// Empties THXX before inserting, so every caller starts from exactly these four rows whatever
// earlier saves or deletes left behind. Count, birth date, contact, sfjm and the \r\n-separated
// content are the same for all rows. The editor case later compares that content with \r\n turned
// into \n.
void insertRows() {
  SharedConnection().exec("DELETE FROM THXX");
  for (const Row &r : kRows)
    SharedConnection().exec(
        "INSERT INTO THXX (AJBH, ajmc, thlx, thdx_xm, thdx_xb, thkssj, thjssj, thcs, thdx_csrq, "
        "thdx_lxfs, thnr, sfjm) VALUES (?, ?, ?, ?, ?, ?, ?, '1', '1980-01-02', '138', ?, '0')",
        {QString::fromUtf8(r.ajbh), QString::fromUtf8(r.ajmc), QString::fromUtf8(r.thlx),
         QString::fromUtf8(r.xm), QString::fromUtf8(r.xb), QString::fromUtf8(r.kssj),
         QString::fromUtf8(r.jssj), QStringLiteral("问：有何事？\r\n答：没有。")});
}

// Reads the id of the row with this case number. After a delete, the tests read 0 as "that row is
// gone".
qint64 idOf(const QString &ajbh) {
  return SharedConnection().query("SELECT id FROM THXX WHERE AJBH = ?", {ajbh}).value(0, 0)
      .toLongLong();
}

// Both date filters on, the start after the end.
void setDatesOutOfOrder(QWidget *w) {
  // Both filters are ticked before their dates are set. An unticked filter takes no part in the
  // search, as the "nothing" filter case shows. Start 8 January and end 7 January put the end one
  // day before the start.
  auto *b = child<CheckDateEdit>(w, "dtPk_B");
  auto *e = child<CheckDateEdit>(w, "dtPk_E");
  b->setChecked(true);
  e->setChecked(true);
  b->setDate(QDate(2024, 1, 8));
  e->setDate(QDate(2024, 1, 7));
}

// Reads case numbers from the window's result set, not from the grid model. It therefore reports
// what the last successful query returned, even while the grid is still unbound.
QStringList listed(TfrmSearchTHDX *w) {
  QStringList out;
  for (int i = 0; i < w->result().count(); ++i) out << w->result().value(i, "AJBH").toString();
  return out;
}

// Clicks the search button so each search takes the same path as the user's, including the date
// check and the reset of the row-limit box.
void search(TfrmSearchTHDX *w) { child<QPushButton>(w, "btnSearch")->click(); }

// Moves the grid's current index. The window's chosenRow follows it, which is what the delete,
// edit and double-click actions act on.
void chooseRow(TfrmSearchTHDX *w, int row) {
  auto *grid = child<ListGrid>(w, "DBGrid");
  grid->setCurrentIndex(grid->model()->index(row, 0));
}

// Finds the editor by its class name among the top-level widgets, without going through the editor
// hooks. Returns the first match, or nullptr when none is open.
QWidget *editorWindow() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (QByteArray(w->metaObject()->className()) == "TfrmXWBL") return w;
  return nullptr;
}

// Deletes the editor directly, so its close question is never asked and no queued answer is
// needed. Deleting nullptr does nothing, so tearDown can call this with no editor open.
// processEvents lets the list see that the editor has gone before EditorShowing is read.
void closeEditor() {
  delete editorWindow();
  QCoreApplication::processEvents();
}

} // namespace

// Runs the transcript list against a shared test folder. setUp logs in, loads the four rows and
// opens a fresh list in w; tearDown removes the editor, the content viewer and the list, in that
// order.
class TestSearchTHDX : public GuiTestCase {
  Q_OBJECT
  TestFolder *m_tf = nullptr;
  // QPointer so it reads null once the list deletes itself, as the exit button does. The
  // QTRY_VERIFY(w.isNull()) checks rely on this, and it lets tearDown's delete pass quietly when
  // the list is already gone.
  QPointer<TfrmSearchTHDX> w;

  // Created without a parent and shown as its own top-level window. The sub-window tests replace
  // it with one made through the feature registry.
  TfrmSearchTHDX *openList() {
    w = new TfrmSearchTHDX;
    w->show();
    return w;
  }

protected:
  void setUp() override {
    RegisterTranscriptWindows();  // the list reaches the editor through its hooks
    // Logs in again before the rows are inserted, so each test starts from the admin session the
    // list and editor read.
    m_tf->loginAdmin();
    insertRows();
    openList();
  }
  // The editor goes first, so the list is no longer blocked by it, then the content viewer, then
  // the list. The final check shows that the list clears its global pointer when it is destroyed.
  void tearDown() override {
    closeEditor();
    delete frmNRCK;
    delete w;
    QVERIFY(!frmSearchTHDX);
  }

private slots:
  // Test mode makes every message recorded in gate::shown() instead of shown on screen, and
  // answers are taken from gate::queueAnswer. One TestFolder serves the whole class and is deleted
  // in cleanupTestCase.
  void initTestCase() {
    gate::setTestMode(true);
    m_tf = new TestFolder;
    QVERIFY(m_tf->ok());
    m_tf->loginAdmin();
    // The interview types this test's rows use, in place of the kit's.
    const QString zdxx = m_tf->path("sys/zdxx.ini");
    // The regex matches the interview-type section header and everything up to the next '[', so
    // only that section is replaced and the following section keeps its header. The type combo in
    // controlsAtCreation expects exactly these four after its first item.
    QString ini = readGbkFile(zdxx);
    const QRegularExpression section("\\[询问类型\\][^\\[]*");
    QVERIFY(ini.contains(section));
    ini.replace(section, "[询问类型]\r\n1=事故调查询问\r\n2=行政执法询问\r\n3=证人询问\r\n"
                         "4=一般询问\r\n\r\n");
    writeGbkFile(zdxx, ini);
  }
  void cleanupTestCase() { delete m_tf; }

  // Checks the list's state straight after construction: title, size, global pointer, filter
  // defaults, hidden controls and an unbound grid.
  void controlsAtCreation() {
    QCOMPARE(w->windowTitle(), QString("询问笔录"));
    QCOMPARE(w->size(), QSize(1252, 533));
    QCOMPARE(frmSearchTHDX, w.data());
    auto *tk = child<QLineEdit>(w, "edttk");
    // The row-limit box starts at 20. rowLimitBox shows that the box returns to this value
    // whenever it holds no usable number.
    QCOMPARE(tk->text(), QString("20"));
    QVERIFY(tk->alignment() & Qt::AlignRight);
    auto *b = child<CheckDateEdit>(w, "dtPk_B");
    auto *e = child<CheckDateEdit>(w, "dtPk_E");
    // The start filter defaults to today and the end filter to six days later. Both start
    // unticked, so neither limits the first search.
    QCOMPARE(b->date(), QDate::currentDate());
    QCOMPARE(e->date(), QDate::currentDate().addDays(6));
    QVERIFY(!b->isChecked() && !e->isChecked());
    QCOMPARE(b->dateEdit()->displayFormat(), QString("yyyy-MM-dd"));

    auto items = [](QComboBox *c) {
      QStringList l;
      for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
      return l;
    };
    QCOMPARE(items(child<QComboBox>(w, "cmbTHLX")),
             QStringList({"全部", "事故调查询问", "行政执法询问", "证人询问", "一般询问"}));
    QCOMPARE(child<QComboBox>(w, "cmbTHLX")->currentText(), QString("全部"));
    QCOMPARE(items(child<QComboBox>(w, "cmbXB")), QStringList({"全部", "男", "女", "其他"}));
    QCOMPARE(child<QComboBox>(w, "cmbXB")->currentText(), QString("全部"));

    QVERIFY(child<QLineEdit>(w, "edtAJBH")->isHidden());
    QVERIFY(child<QPushButton>(w, "btnExport")->isHidden());
    QVERIFY(child<QLabel>(w, "lblts")->isHidden());
    QVERIFY(child<QLabel>(w, "lblResult")->text().isEmpty());

    // No query before "查询(&R)": titles only, nothing counted.
    auto *grid = child<ListGrid>(w, "DBGrid");
    // Before any search the grid has titles only: nine columns, the last hidden, no rows and no
    // footer count.
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(grid->model()->columnCount(), 9);
    QVERIFY(grid->isColumnHidden(8));
    QVERIFY(grid->footerText(0).isEmpty());
    QVERIFY(!w->gridBound());
    // Column 6's title holds both levels of the two-level header. groupOf and ownOf split it into
    // the group title and the column's own title.
    const QString title = grid->model()->headerData(6, Qt::Horizontal).toString();
    QCOMPARE(records::TwoLevelHeader::groupOf(title), QString("询问对象(被询问人)"));
    QCOMPARE(records::TwoLevelHeader::ownOf(title), QString("出生日期"));
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("案件名称"));
    QVERIFY(!grid->grab().isNull());  // the two-level titles paint
  }

  // Each row sets every filter control. An invalid date means that filter stays unticked.
  void filtersFromControls_data() {
    QTest::addColumn<QString>("caseName");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QDate>("start");  // invalid: not ticked
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QStringList>("expected");
    const QDate none;
    QTest::newRow("nothing") << "" << "全部" << "" << "全部" << none << none << "20" << kAll;
    // 盗窃 is matched as a part of the case name, so both 盗窃案 and 盗窃案二 are listed.
    QTest::newRow("case name") << "盗窃" << "全部" << "" << "全部" << none << none << "20"
                               << QStringList{"20240108001", "20240105001"};
    QTest::newRow("type") << "" << "证人询问" << "" << "全部" << none << none << "20"
                          << QStringList{"20240107001", "20240105001"};
    // 张 finds 张三 only, not the row whose name is written ZHANG, so the name filter compares the
    // text as typed.
    QTest::newRow("name") << "" << "全部" << "张" << "全部" << none << none << "20"
                          << QStringList{"20240105001"};
    QTest::newRow("sex") << "" << "全部" << "" << "男" << none << none << "20"
                         << QStringList{"20240108001", "20240105001"};
    // A start of 7 January keeps the row starting at 23:59 that day and the 8 January row, and
    // drops the 5th and 6th.
    QTest::newRow("start") << "" << "全部" << "" << "全部" << QDate(2024, 1, 7) << none << "20"
                           << QStringList{"20240108001", "20240107001"};
    // An end of 5 January still keeps the row starting at 09:00 that day, so the end filter covers
    // the whole day.
    QTest::newRow("end, whole day") << "" << "全部" << "" << "全部" << none << QDate(2024, 1, 5)
                                    << "20" << QStringList{"20240105001"};
    // From the 6th to the 8th takes in the date-only row on the 6th as well as the row starting at
    // 10:00 on the 8th.
    QTest::newRow("both") << "" << "全部" << "" << "全部" << QDate(2024, 1, 6)
                          << QDate(2024, 1, 8) << "20"
                          << QStringList{"20240108001", "20240107001", "20240106001"};
    // A limit of 3 keeps the first three rows of the usual order, so the limit cuts from the end
    // of the list.
    QTest::newRow("limit") << "" << "全部" << "" << "全部" << none << none << "3" << kAll.mid(0, 3);
    // 盗窃 and 男 leave 20240108001 and 20240105001. A start of 5 January keeps both, and a limit of
    // 1 keeps only the first in order.
    QTest::newRow("case name, sex, start and limit")
        << "盗窃" << "全部" << "" << "男" << QDate(2024, 1, 5) << none << "1"
        << QStringList{"20240108001"};
    // 20240107001 starts at 23:59 on 7 January but ends at 00:30 on the 8th, and it is still
    // expected for 8 January alone. An interview that runs into the filtered day therefore counts.
    QTest::newRow("type, name and both dates")
        << "" << "证人询问" << "ZHANG" << "全部" << QDate(2024, 1, 8) << QDate(2024, 1, 8) << "20"
        << QStringList{"20240107001"};
  }

  void filtersFromControls() {
    QFETCH(QString, caseName);
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, sex);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, limit);
    QFETCH(QStringList, expected);
    child<QLineEdit>(w, "edtAJMC")->setText(caseName);
    SelectComboItem(child<QComboBox>(w, "cmbTHLX"), type);
    child<QLineEdit>(w, "edtTHDXXM")->setText(name);
    SelectComboItem(child<QComboBox>(w, "cmbXB"), sex);
    auto *b = child<CheckDateEdit>(w, "dtPk_B");
    auto *e = child<CheckDateEdit>(w, "dtPk_E");
    // A filter is ticked only when the row gives it a date. Its date is set only then, so an
    // unticked filter keeps its default.
    b->setChecked(start.isValid());
    if (start.isValid()) b->setDate(start);
    e->setChecked(end.isValid());
    if (end.isValid()) e->setDate(end);
    child<QLineEdit>(w, "edttk")->setText(limit);
    search(w);
    // A successful search shows no message at all.
    QVERIFY(gate::shown().isEmpty());
    QCOMPARE(listed(w), expected);
    auto *grid = child<ListGrid>(w, "DBGrid");
    QCOMPARE(grid->model()->rowCount(), expected.size());
    // The footer of the first column shows the number of listed rows.
    QCOMPARE(grid->footerText(0), QString::number(expected.size()));
    // The grid's first column holds the case name. Its first row must match the stored name of the
    // first case number listed.
    QCOMPARE(grid->model()->index(0, 0).data().toString(),
             SharedConnection().query("SELECT ajmc FROM THXX WHERE AJBH = ?", {expected.first()})
                 .value(0, 0).toString());
    // The result label is used only for an empty result, so it stays blank when rows are found.
    QVERIFY(child<QLabel>(w, "lblResult")->text().isEmpty());
  }

  // A date typed into a filter as it is written, after a click on its year,
  // is the date searched; one that names no day is refused with a hint and
  // the filter keeps its date (today, after every stored row).
  void datesTypedIntoFilters_data() {
    // filter names the date control typed into; hint is the refusal text expected, empty when the
    // date is accepted.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("start") << "dtPk_B" << "2024-01-07" << "" << QStringList{"20240108001", "20240107001"};
    // Single-digit month and day parts are accepted as well as two-digit ones.
    QTest::newRow("end, short parts") << "dtPk_E" << "2024-1-5" << "" << QStringList{"20240105001"};
    // Slashes are accepted as separators. An end of 6 January lists the rows of the 6th and the
    // 5th.
    QTest::newRow("end, slashes") << "dtPk_E" << "2024/01/06" << ""
                                  << QStringList{"20240106001", "20240105001"};
    // 29 February does not exist in 2023. The hint is shown, the start filter keeps today, and
    // today is after every stored row, so nothing is listed.
    QTest::newRow("start, no such day") << "dtPk_B" << "2023-02-29" << "“2023-02-29”不是有效的日期，请重新输入"
                                        << QStringList{};
  }
  void datesTypedIntoFilters() {
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, hint);
    QFETCH(QStringList, expected);
    // typeIntoDateFilter returns the hint text that was shown, or an empty string when the typed
    // date was taken.
    QCOMPARE(typeIntoDateFilter(w, filter, typed), hint);
    search(w);
    QCOMPARE(listed(w), expected);
  }

  // Return in the case-name box moves focus on to the start-date filter and does not run a search
  // or show a message.
  void enterMovesOn() {
    w->activateWindow();
    // Focus is only reported for the active window, so the window is activated before focus is
    // checked.
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *caseName = child<QLineEdit>(w, "edtAJMC");
    caseName->setFocus();
    QTest::keyClick(caseName, Qt::Key_Return);
    auto *b = child<CheckDateEdit>(w, "dtPk_B");
    QVERIFY(b->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(gate::shown().isEmpty());
  }

  // Find starts from row 0, and ZHANG is in row 1 of the unfiltered order, so a successful
  // findNext must move the current row down by one.
  void findInGrid() {
    search(w);
    auto *grid = child<ListGrid>(w, "DBGrid");
    chooseRow(w, 0);
    grid::GridFindDialog *find = grid::openFindDialog(grid);
    QVERIFY(find);
    find->edtFind->setText("ZHANG");
    QVERIFY(find->findNext());
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(w->chosenRow(), 1);  // the actions follow the found row
    delete find;
  }

  // Each text is put into the box with setText, which gets past the key filtering that typedKeys
  // checks.
  void rowLimitBox_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("blank") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("pasted letters") << "abc";
    QTest::newRow("pasted quote") << "1'";
  }
  // A blank or non-numeric limit is silently put back to 20 when searching, and all four rows are
  // listed.
  void rowLimitBox() {
    QFETCH(QString, text);
    auto *tk = child<QLineEdit>(w, "edttk");
    tk->setText(text);
    search(w);
    QCOMPARE(tk->text(), QString("20"));
    QVERIFY(gate::shown().isEmpty());
    QCOMPARE(listed(w), kAll);
  }

  void typedKeys() {
    auto *tk = child<QLineEdit>(w, "edttk");
    tk->clear();
    // Only digits are kept from the typed keys, so "a1-b2 x" leaves "12".
    QTest::keyClicks(tk, "a1-b2 x");
    QCOMPARE(tk->text(), QString("12"));
    QTest::keyClick(tk, Qt::Key_Backspace);
    QCOMPARE(tk->text(), QString("1"));

    auto *name = child<QLineEdit>(w, "edtTHDXXM");
    // Letters in the name box are upper-cased and the space is kept: "zh Ang" becomes "ZH ANG".
    QTest::keyClicks(name, "zh Ang");
    QCOMPARE(name->text(), QString("ZH ANG"));
    auto *caseName = child<QLineEdit>(w, "edtAJMC");
    // The case-name box keeps letters as typed, with no case change.
    QTest::keyClicks(caseName, "ab");
    QCOMPARE(caseName->text(), QString("ab"));
  }

  void endBeforeStartLeavesResult() {
    // A first search gives a result, so the case can show that the refused search leaves it in
    // place.
    search(w);
    QCOMPARE(listed(w), kAll);
    // This name would match no row. If the refused search had run anyway, the list would come out
    // empty.
    child<QLineEdit>(w, "edtAJMC")->setText("没有这个案件");
    setDatesOutOfOrder(w);
    // Activated so the focus move to the end-date filter after the refusal can be seen through
    // QApplication::focusWidget.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    child<QLineEdit>(w, "edtAJMC")->setFocus();
    search(w);
    // Exactly one message, the date-order refusal, shown as a critical box with its caption.
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, QString("询问日期（止）不能早于询问日期（起），请重新输入!"));
    QCOMPARE(gate::last().caption, QString("提示"));
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    auto *e = child<CheckDateEdit>(w, "dtPk_E");
    // Focus lands on the end filter itself or on its inner date edit.
    QVERIFY(e->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == e);
    QCOMPARE(listed(w), kAll);
    QCOMPARE(child<ListGrid>(w, "DBGrid")->model()->rowCount(), 4);
    QVERIFY(child<QLabel>(w, "lblResult")->text().isEmpty());
  }

  // An empty first result sets the label but leaves the grid unbound. Once the grid is bound, a
  // later empty result empties it.
  void emptyResult() {
    auto *caseName = child<QLineEdit>(w, "edtAJMC");
    auto *grid = child<ListGrid>(w, "DBGrid");
    auto *result = child<QLabel>(w, "lblResult");
    caseName->setText("没有这个案件");
    search(w);
    QCOMPARE(result->text(), QString(" 0 条匹配记录"));
    // The grid has never been bound, so it stays at zero rows without a footer.
    QVERIFY(!w->gridBound());  // never bound: stays empty
    QCOMPARE(grid->model()->rowCount(), 0);
    caseName->clear();
    // Clearing the name and searching again binds the grid with all four rows and blanks the
    // label.
    search(w);
    QVERIFY(result->text().isEmpty());
    QCOMPARE(grid->model()->rowCount(), 4);
    caseName->setText("没有这个案件");
    search(w);
    QCOMPARE(result->text(), QString(" 0 条匹配记录"));
    // Now that the grid is bound, the empty result shows zero rows, a footer of 0 and no chosen
    // row.
    QCOMPARE(grid->model()->rowCount(), 0);  // a bound grid shows the empty result
    QCOMPARE(grid->footerText(0), QString("0"));
    QCOMPARE(w->chosenRow(), -1);
  }

  // Cancel before any search binds the grid to the current, still empty, result. The next search
  // then fills it with the four rows.
  void cancelBindsCurrentResult() {
    auto *grid = child<ListGrid>(w, "DBGrid");
    child<QPushButton>(w, "btnCancel")->click();
    QVERIFY(w->gridBound());
    QCOMPARE(grid->model()->rowCount(), 0);
    search(w);
    QCOMPARE(grid->model()->rowCount(), 4);
  }

  void editorActionsNeedARow_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("修改") << "Button2";
    QTest::newRow("再次询问") << "btnViewVeh";
  }
  // With no search yet there is no chosen row. Both buttons refuse with a critical message, and no
  // editor opens.
  void editorActionsNeedARow() {
    QFETCH(QString, button);
    child<QPushButton>(w, button.toLatin1())->click();
    QCOMPARE(gate::last().text, QString("请选择询问记录！"));
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    QVERIFY(!EditorWindow());
  }

  // From the list through the editor to the database: what the editor shows
  // for the chosen row, and what one save does with it.
  void recordActionsOpenTheEditorAndOneSaveStores_data() {
    QTest::addColumn<QString>("button");
    // Row 1 is 20240107001 and row 2 is 20240106001, in the unfiltered order.
    QTest::addColumn<int>("row");  // clicked in the grid after a search
    QTest::addColumn<QStringList>("shown");  // count, number, case name, name, text
    QTest::addColumn<QString>("typedCaseName");  // typed at the end of the case name
    QTest::addColumn<int>("rowsAfterSave");
    QTest::addColumn<QString>("savedNumber");  // "today": today's first number
    QTest::addColumn<QStringList>("saved");  // count, case name, name of that row
    QTest::addColumn<QStringList>("chosenAfterSave");  // the chosen row's count and case name
    // New from a chosen row opens an empty editor at count 1. The save adds a fifth row under
    // today's first number, and the chosen row is left as it was.
    QTest::newRow("新建") << "btnNew" << 1 << QStringList{"1", "", "", "", ""} << "新案件" << 5 << "today"
                        << QStringList{"1", "新案件", "钱七"} << QStringList{"1", "抢劫案"};
    // Edit shows the chosen row's number, case name, name and content. The save rewrites that same
    // row, so the count stays at 4 and its case name gains the typed 甲.
    QTest::newRow("修改") << "Button2" << 1
                        << QStringList{"1", "20240107001", "抢劫案", "ZHANG", "问：有何事？\n答：没有。"}
                        << "甲" << 4 << "20240107001" << QStringList{"1", "抢劫案甲", "ZHANG"}
                        << QStringList{"1", "抢劫案甲"};
    // Asking again copies case name, name and content, raises the count to 2 and leaves the number
    // empty. The save adds a new row numbered from today, and the original keeps count 1.
    QTest::newRow("再次询问") << "btnViewVeh" << 2
                          << QStringList{"2", "", "诈骗案", "李四", "问：有何事？\n答：没有。"} << "乙" << 5
                          << "today" << QStringList{"2", "诈骗案乙", "李四"} << QStringList{"1", "诈骗案"};
  }
  void recordActionsOpenTheEditorAndOneSaveStores() {
    QFETCH(QString, button);
    QFETCH(int, row);
    QFETCH(QStringList, shown);
    QFETCH(QString, typedCaseName);
    QFETCH(int, rowsAfterSave);
    QFETCH(QString, savedNumber);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, chosenAfterSave);
    // "today" is built as today's date in yyyyMMdd form followed by 001, the number the first save
    // of the day is expected to get.
    if (savedNumber == "today") savedNumber = QDate::currentDate().toString("yyyyMMdd") + "001";
    search(w);
    auto *grid = child<ListGrid>(w, "DBGrid");
    // A real mouse click on the row's cell, so the choice goes through the view as a user's would.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    QCOMPARE(w->chosenRow(), row);
    // The search has no filters, so kAll gives the case number of the clicked row.
    const QString chosenNumber = kAll.at(row);
    QTest::mouseClick(child<QPushButton>(w, button.toLatin1()), Qt::LeftButton);

    TfrmXWBL *editor = EditorWindow();
    QVERIFY(editor);
    QVERIFY(EditorShowing());
    QVERIFY(gate::shown().isEmpty());
    auto *count = child<QLineEdit>(editor, "edtTHCS");
    auto *caseName = child<QLineEdit>(editor, "edtAJMC");
    auto *name = child<QLineEdit>(editor, "edtXM");
    // Shown count, number, case name, name and content are compared together. The editor's \r\n is
    // turned into \n first.
    QCOMPARE((QStringList{count->text(), editor->currentCaseNumber(), caseName->text(), name->text(),
                          editor->textEditor()->text().replace("\r\n", "\n")}),
             shown);

    // End before typing, so the text is added after the existing case name instead of replacing
    // it.
    caseName->setFocus();
    QTest::keyClick(caseName, Qt::Key_End);
    typeText(caseName, typedCaseName);
    // The name is typed only when the editor opened with none, which is the new-transcript row, so
    // that row saves 钱七.
    if (name->text().isEmpty()) typeText(name, "钱七");
    QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
    // The save reports success through the message gate, and the editor then shows the number the
    // row was stored under.
    QCOMPARE(gate::last().text, QString("保存成功"));
    QCOMPARE(editor->currentCaseNumber(), savedNumber);

    // Four rows before the save: 5 means a row was added, 4 means an existing row was rewritten.
    QCOMPARE(SharedConnection().query("SELECT count(*) FROM THXX").value(0, 0).toInt(), rowsAfterSave);
    const db::RecordSet stored = SharedConnection().query(
        "SELECT thcs, ajmc, thdx_xm FROM THXX WHERE AJBH = ?", {savedNumber});
    QCOMPARE(stored.count(), 1);
    QCOMPARE((QStringList{stored.value(0, 0).toString(), stored.value(0, 1).toString(), stored.value(0, 2).toString()}),
             saved);
    // The stored count and case name of the row the action started from show whether the save
    // changed it.
    const db::RecordSet chosen =
        SharedConnection().query("SELECT thcs, ajmc FROM THXX WHERE AJBH = ?", {chosenNumber});
    QCOMPARE((QStringList{chosen.value(0, 0).toString(), chosen.value(0, 1).toString()}), chosenAfterSave);
  }

  // New needs no chosen row: before any search it opens an editor with no number, case name or
  // name.
  void newWorksBeforeAnySearch() {
    child<QPushButton>(w, "btnNew")->click();
    QVERIFY(EditorShowing());
    TfrmXWBL *editor = EditorWindow();
    QVERIFY(editor->currentCaseNumber().isEmpty());
    QVERIFY(child<QLineEdit>(editor, "edtAJMC")->text().isEmpty());
    QVERIFY(child<QLineEdit>(editor, "edtXM")->text().isEmpty());
  }

  // A second edit while the editor is open only brings the same window forward. It does not load
  // the newly chosen row.
  void openEditorIsOnlyBroughtForward() {
    search(w);
    chooseRow(w, 0);
    child<QPushButton>(w, "Button2")->click();
    QWidget *first = editorWindow();
    QVERIFY(first);
    // Row 3 is 20240105001. The editor is expected to keep showing row 0's 盗窃案二 and 20240108001.
    chooseRow(w, 3);
    child<QPushButton>(w, "Button2")->click();
    QCOMPARE(editorWindow(), first);
    // It goes on showing the transcript it was opened for.
    QCOMPARE(child<QLineEdit>(first, "edtAJMC")->text(), QString("盗窃案二"));
    QCOMPARE(EditorWindow()->currentCaseNumber(), QString("20240108001"));
  }

  // The interview times and birth dates show whole in the list's fixed
  // width (the text's width, plus the cell's margins, fits its column).
  void datesAndTimesShowWhole() {
    // Column widths and font metrics are read only once the window is exposed, so they are those
    // of the shown window.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    search(w);
    auto *grid = child<ListGrid>(w, "DBGrid");
    const QFontMetrics metrics(grid->font());
    // Column 1 holds interview times and column 6 birth dates.
    for (int column : {1, 6}) {
      const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
      for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QString text = grid->model()->index(row, column).data().toString();
        // 8 px is allowed for the cell's margins on top of the text's own width.
        QVERIFY2(metrics.horizontalAdvance(text) + 8 <= grid->columnWidth(column),
                 qPrintable(QString("%1 %2 in %3 px").arg(title, text).arg(grid->columnWidth(column))));
      }
    }
    // The newest row's time is shown to the minute, exactly as it was stored.
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QString("2024-01-08 10:00"));
  }

  void doubleClickShowsContent() {
    // A double-click signal with no row, before any search, opens no content viewer.
    child<ListGrid>(w, "DBGrid")->doubleClicked(QModelIndex());
    QVERIFY(!frmNRCK);  // no row before a search
    search(w);
    auto *grid = child<ListGrid>(w, "DBGrid");
    // Row 2 is 诈骗案 (20240106001). Column 1 is used so the click lands on a data cell.
    const QModelIndex idx = grid->model()->index(2, 1);
    grid->setCurrentIndex(idx);
    const QPoint at = grid->visualRect(idx).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);  // the press a double-click follows
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(frmNRCK);
    QVERIFY(!EditorWindow());  // a double-click only shows the content
    // The viewer's first line is the row's case name, which confirms it shows the double-clicked
    // row.
    QCOMPARE(frmNRCK->memo()->toPlainText().split('\n').first(), QString("诈骗案"));
  }

  // A double-click on the titles or on the grid's empty space stands for the
  // current row, as a double-click on the row does.
  void doubleClickOffTheRowsShowsTheCurrentRow_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("empty space") << "empty";
    QTest::newRow("titles") << "titles";
    QTest::newRow("row indicator") << "indicator";
  }
  // Double-clicks off the rows act on the current row. Before a search there is none, so nothing
  // opens.
  void doubleClickOffTheRowsShowsTheCurrentRow() {
    QFETCH(QString, where);
    auto *grid = child<ListGrid>(w, "DBGrid");
    // Where the window system sends the clicks: the viewports of the titles,
    // the row indicator and the grid.
    auto dclick = [&] {
      // The clicks are sent to the viewport that actually receives them for each area, not to the
      // header or grid widget itself.
      QWidget *target = where == "titles"      ? grid->horizontalHeader()->viewport()
                        : where == "indicator" ? grid->verticalHeader()->viewport()
                                               : grid->viewport();
      // On the row indicator: beside the current row (the third), when there is one.
      QHeaderView *rows = grid->verticalHeader();
      const QPoint at = where == "empty"                         ? QPoint(5, target->height() - 3)
                        : where == "indicator" && rows->count() > 2 ? QPoint(5, rows->sectionViewportPosition(2) + 3)
                                                                   : QPoint(5, 5);
      QTest::mouseClick(target, Qt::LeftButton, {}, at);  // the press a double-click follows
      QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    };
    dclick();  // before a search there is no current row: nothing
    QVERIFY(!frmNRCK);
    search(w);
    // Row 2 is made current, so every off-row double-click must show 诈骗案.
    chooseRow(w, 2);
    QVERIFY(grid->rowAt(grid->viewport()->height() - 3) < 0);  // below the last row
    dclick();
    QVERIFY(frmNRCK);
    QCOMPARE(frmNRCK->memo()->toPlainText().split('\n').first(), QString("诈骗案"));
    delete frmNRCK;
  }

  void deleteAsksThenDeletesAndSearchesAgain() {
    auto *del = child<QPushButton>(w, "btnDelete");
    del->click();  // before any search: nothing, silently
    QVERIFY(gate::shown().isEmpty());

    search(w);
    chooseRow(w, 1);
    // Cancel is queued as the answer to the delete question, so nothing is deleted and the list
    // stays the same.
    gate::queueAnswer(QMessageBox::Cancel);
    del->click();
    QCOMPARE(gate::last().text, QString("真的要删除吗？"));
    QCOMPARE(gate::last().icon, QMessageBox::Information);
    // The question offers OK and Cancel, shown with the information icon.
    QCOMPARE(gate::last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(listed(w), kAll);
    QVERIFY(idOf("20240107001") > 0);

    // With OK, row 1 (20240107001) is deleted and the list searches again, leaving three rows in
    // the same order.
    gate::queueAnswer(QMessageBox::Ok);
    del->click();
    QCOMPARE(idOf("20240107001"), 0);
    QCOMPARE(listed(w), (QStringList{"20240108001", "20240106001", "20240105001"}));
    QCOMPARE(child<ListGrid>(w, "DBGrid")->model()->rowCount(), 3);
  }

  // The delete is carried out first. The search that follows then meets the out-of-order dates and
  // shows the date refusal.
  void deleteThenSearchWithBadDates() {
    search(w);
    chooseRow(w, 0);
    setDatesOutOfOrder(w);
    gate::queueAnswer(QMessageBox::Ok);
    child<QPushButton>(w, "btnDelete")->click();
    QCOMPARE(idOf("20240108001"), 0);  // deleted before the search refuses
    QCOMPARE(gate::last().text, QString("询问日期（止）不能早于询问日期（起），请重新输入!"));
  }

  void refusalsWhileEditorShowing() {
    search(w);
    chooseRow(w, 0);
    child<QPushButton>(w, "btnNew")->click();
    QVERIFY(EditorShowing());
    // Cleared so the refusal messages below can be counted from zero.
    gate::clear();

    // Delete is refused with the critical refusal text, and the first row is still stored.
    child<QPushButton>(w, "btnDelete")->click();
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, kCloseEditorFirst);
    QCOMPARE(gate::last().icon, QMessageBox::Critical);
    QVERIFY(idOf("20240108001") > 0);

    // The exit button and close() are each refused with the same text, one new message each, and
    // the list stays visible.
    child<QPushButton>(w, "Button3")->click();
    QCOMPARE(gate::shown().size(), 2);
    QCOMPARE(gate::last().text, kCloseEditorFirst);
    QVERIFY(!w->close());
    QCOMPARE(gate::shown().size(), 3);
    QVERIFY(!w->FormCloseQuery());
    // Lets any deferred close or delete run, so the visibility check sees the final state.
    QCoreApplication::processEvents();
    QVERIFY(w && w->isVisible());

    // Once the editor is gone, FormCloseQuery allows closing and the exit button deletes the list.
    // The wait covers the deferred delete.
    closeEditor();
    QVERIFY(!EditorShowing());
    QVERIFY(w->FormCloseQuery());
    child<QPushButton>(w, "Button3")->click();
    QTRY_VERIFY(w.isNull());
  }

  void subWindowCloseIsRefusedWhileEditorShowing() {
    // The list setUp made is removed, so the only list is the one created through the feature
    // registry.
    delete w;
    QMdiArea area;
    area.resize(1400, 700);
    area.show();
    auto *frame = new QWidget(&area);  // stands in for the main window as parent
    RegisterRecordWindows();
    QVERIFY(features::isRegistered(features::Window::TranscriptList));
    // Created from the registry with a parent widget, and it sets the global list pointer just as
    // a directly built list does.
    w = qobject_cast<TfrmSearchTHDX *>(features::create(features::Window::TranscriptList, frame));
    QVERIFY(w);
    QCOMPARE(frmSearchTHDX, w.data());
    QMdiSubWindow *sub = area.addSubWindow(w);
    sub->show();
    QPointer<QMdiSubWindow> subPtr = sub;

    child<QPushButton>(w, "btnNew")->click();
    QVERIFY(EditorShowing());
    gate::clear();
    // Closing the sub-window is refused while the editor shows: both the list and its sub-window
    // survive, and the refusal message is shown.
    sub->close();
    QCoreApplication::processEvents();
    QVERIFY(w && subPtr);
    QCOMPARE(gate::last().text, kCloseEditorFirst);

    closeEditor();
    // With the editor gone, the same close deletes the list, clears the global pointer and removes
    // the sub-window.
    sub->close();
    QTRY_VERIFY(w.isNull());
    QVERIFY(!frmSearchTHDX);
    QTRY_VERIFY(subPtr.isNull());
  }

  // The exit button removes both the list and the sub-window holding it, leaving the area with no
  // sub-windows.
  void exitButtonClosesItsSubWindow() {
    QMdiArea area;
    area.resize(1400, 700);
    area.show();
    QMdiSubWindow *sub = area.addSubWindow(w);
    sub->show();
    QPointer<QMdiSubWindow> subPtr = sub;
    child<QPushButton>(w, "Button3")->click();
    QTRY_VERIFY(w.isNull());
    QTRY_VERIFY(subPtr.isNull());
    QVERIFY(area.subWindowList().isEmpty());
  }

  void fromTheMainWindow() {
    delete w;
    TfrmLogin login;
    TfrmMain main(&login);
    main.resize(1600, 900);
    main.show();
    RegisterRecordWindows();
    w = qobject_cast<TfrmSearchTHDX *>(main.openFeature(features::Window::TranscriptList));
    QVERIFY(w);
    // Opening the list again while it is open returns the same window and adds no second
    // sub-window.
    QCOMPARE(main.openFeature(features::Window::TranscriptList), w.data());  // one list at a time
    QMdiSubWindow *sub = SubWindowOf(w);
    QVERIFY(sub);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    // The sub-window is centred in the main window's client area on both axes.
    QCOMPARE(sub->pos(), QPoint(CentreOffset(MainClientWidth, sub->width()),
                                CentreOffset(MainClientHeight, sub->height())));

    // Closing the frame while the editor shows: the list refuses, nothing else is asked.
    child<QPushButton>(w, "btnNew")->click();
    QVERIFY(EditorShowing());
    gate::clear();
    // The main window's close is refused by the list alone. Only the list's refusal is shown, and
    // the main window asks nothing.
    QVERIFY(!main.close());
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, kCloseEditorFirst);
    QVERIFY(w);

    closeEditor();
    child<QPushButton>(w, "Button3")->click();
    QTRY_VERIFY(w.isNull());
    QTRY_VERIFY(main.mdiArea()->subWindowList().isEmpty());
    // After the old list and its sub-window are gone, opening the list builds a new one.
    w = qobject_cast<TfrmSearchTHDX *>(main.openFeature(features::Window::TranscriptList));
    QVERIFY(w);  // a new list once the old one is gone
    // The sub-window is deleted together with the list it holds, before the main window goes out
    // of scope.
    delete SubWindowOf(w);
  }

  // A failed search says why and leaves the list open with its filters and
  // the rows it showed, so the user can search again.
  void queryErrorShowsEntry26AndKeepsTheList() {
    child<QLineEdit>(w, "edtAJMC")->setText("盗窃");
    search(w);
    QCOMPARE(listed(w), (QStringList{"20240108001", "20240105001"}));
    // Renaming the table makes the next search fail. It is renamed back straight after, so the
    // later steps and other tests find it again.
    SharedConnection().exec("ALTER TABLE THXX RENAME TO THXX_away");
    search(w);
    SharedConnection().exec("ALTER TABLE THXX_away RENAME TO THXX");
    QCOMPARE(gate::shown().size(), 1);
    const QString prefix = QString("连接服务器失败，错误原因：");
    QVERIFY(gate::last().text.startsWith(prefix));
    // The message carries a reason after its fixed prefix.
    QVERIFY(gate::last().text.size() > prefix.size());
    QCoreApplication::processEvents();
    QVERIFY(w && w->isVisible());
    QCOMPARE(child<QLineEdit>(w, "edtAJMC")->text(), QString("盗窃"));
    auto *grid = child<ListGrid>(w, "DBGrid");
    // The grid keeps the two rows from the last successful search, and the filter keeps its text.
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->model()->index(1, 0).data().toString(), QString("盗窃案"));
    // The table is back: the next search answers.
    search(w);
    // Still one message: the repeated search succeeds without adding another.
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(listed(w), (QStringList{"20240108001", "20240105001"}));
  }

  // A failed search while the editor shows gives the same message and still leaves the list open
  // and visible.
  void queryErrorWhileEditorShowingKeepsWindow() {
    child<QPushButton>(w, "btnNew")->click();
    QVERIFY(EditorShowing());
    gate::clear();
    SharedConnection().exec("ALTER TABLE THXX RENAME TO THXX_away");
    search(w);
    SharedConnection().exec("ALTER TABLE THXX_away RENAME TO THXX");
    QCOMPARE(gate::shown().size(), 1);
    QVERIFY(gate::shown().at(0).text.startsWith(QString("连接服务器失败，错误原因：")));
    QCoreApplication::processEvents();
    QVERIFY(w && w->isVisible());
  }

  // A case name of any length, pasted into the filter, is searched as it
  // stands: its % and _ match only themselves, the list stays open and no
  // message is shown.
  void longCaseNamesAreSearched_data() {
    QTest::addColumn<QString>("stored");  // the case name of one more row; empty: none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("resultText");
    // 25,000 percent signs. The single-row case expects only the row that really contains them,
    // not every row.
    const QString percents(25000, QLatin1Char('%'));
    const QString chinese = QString("盗窃").repeated(8500);  // 17,000 characters
    const QString mixed = QString("甲乙%丙_").repeated(6000);  // 30,000 characters
    QTest::newRow("25,000 percent signs")
        << QString("折扣" + percents + "案") << percents << QStringList{"20240109001"} << "";
    // With no stored row containing them, nothing is listed even though four rows exist, so the %
    // signs match only themselves.
    QTest::newRow("25,000 percent signs, none stored")
        << "" << percents << QStringList() << " 0 条匹配记录";
    QTest::newRow("17,000 Chinese characters")
        << QString("旧" + chinese + "案") << chinese << QStringList{"20240109001"} << "";
    QTest::newRow("17,000 Chinese characters, none stored")
        << "" << chinese << QStringList() << " 0 条匹配记录";
    QTest::newRow("30,000 characters with % and _")
        << mixed << mixed << QStringList{"20240109001"} << "";
    // No stored name contains 30,000 underscores, so an empty result shows the underscores are not
    // used as single-character wildcards.
    QTest::newRow("30,000 underscores") << "" << QString(30000, QLatin1Char('_')) << QStringList()
                                        << " 0 条匹配记录";
  }

  void longCaseNamesAreSearched() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QFETCH(QString, resultText);
    // The extra row, 20240109001, is added only when the case stores a name.
    if (!stored.isEmpty())
      SharedConnection().exec(
          "INSERT INTO THXX (AJBH, ajmc, thlx, thdx_xm, thdx_xb, thkssj, thjssj, thcs, thnr, sfjm) "
          "VALUES ('20240109001', ?, '证人询问', '赵六', '男', '2024-01-09', '2024-01-09', '1', "
          "'问：', '0')",
          {stored});
    auto *caseName = child<QLineEdit>(w, "edtAJMC");
    // Pasted through the clipboard with Ctrl+V, so the text goes through the box's paste handling.
    // The length check confirms none of it was cut off.
    QApplication::clipboard()->setText(typed);
    caseName->setFocus();
    QTest::keyClick(caseName, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(caseName->text().size(), typed.size());
    auto *button = child<QPushButton>(w, "btnSearch");
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();

    // On failure, the text of the last message shown is reported.
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::shown().isEmpty() ? "" : gate::last().text));
    QVERIFY(w && w->isVisible());
    QCOMPARE(listed(w), expected);
    QCOMPARE(child<QLabel>(w, "lblResult")->text(), resultText);
    auto *grid = child<ListGrid>(w, "DBGrid");
    if (!expected.isEmpty()) {
      QCOMPARE(grid->model()->rowCount(), 1);
      // The first column shows the whole stored name of the single matching row.
      QCOMPARE(grid->model()->index(0, 0).data().toString(), stored);
    }
  }
};

// QTEST_MAIN builds the application object and runs each private slot in turn.
QTEST_MAIN(TestSearchTHDX)
#include "tst_transcriptlist.moc"
