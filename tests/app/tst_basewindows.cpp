// The base child windows: centring with halves to even, the toolbar by data
// state, connecting at creation, Enter as Tab, centring inside a real MDI area
// (once for the template, at every activation for the maintenance window),
// closing, and the spreadsheet export behind the "e&Xcel" button.
#include "app/kit/AppLife.h"
#include "app/BDic.h"
#include "app/kit/ChildPlacement.h"
#include "app/kit/EnterAsTab.h"
#include "app/kit/ExportGrid.h"
#include "app/kit/PubTool.h"
#include "app/core/SysShare.h"
#include "app/kit/Template.h"
#include "platform/gui/MessageGate.h"
#include "app/core/PrivateFiles.h"
#include "support/FileMode.h"
#include "support/TestFolder.h"
#include "support/gui/GuiTestCase.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

// A maintenance window whose grid lists the users, as a descendant would.
class UsersWindow : public TfrmBDic {
public:
  // When creation failed, the constructor returns at once, so the dataset stays empty and the
  // state stays Inactive, as createReportsConnectionFailureOnce expects. Otherwise it names the
  // two columns as field and caption pairs and loads them from sysuser. It then calls
  // UpdateButtons so the toolbar matches Browse.
  explicit UsersWindow(QWidget *parent = nullptr) : TfrmBDic(parent) {
    if (createFailed()) return;
    adoDataset->setColumns({{"YHBH", QStringLiteral("用户编号")}, {"YHMC", QStringLiteral("用户名称")}});
    adoDataset->setRecordSet(SharedConnection().query("select YHBH, YHMC from sysuser order by YHBH"));
    DataState = DataState::Browse;
    UpdateButtons();
  }
};

// A snapshot of the five toolbar enable flags, plus the edit button's caption and its imageIndex
// property, so each can be compared on its own.
struct ButtonState {
  bool add, edit, del, cancel, print;
  QString editText;
  int editImage;
};

ButtonState buttonsOf(TfrmBDic &w) {
  return {w.TbtnAdd->isEnabled(), w.TbtnEdit->isEnabled(), w.TbtnDelete->isEnabled(),
          w.TbtnCancel->isEnabled(), w.TbtnPrint->isEnabled(), w.TbtnEdit->text(),
          w.TbtnEdit->property("imageIndex").toInt()};
}

// Centres the outer frame passed in, which is the MDI subwindow in the tests, not the form, inside
// the stored client area by PlaceOffset.
QPoint expectedCentre(const QWidget *outer) {
  return {PlaceOffset(MainClientWidth, outer->width()), PlaceOffset(MainClientHeight, outer->height())};
}

} // namespace

class TestBaseWindows : public GuiTestCase {
  Q_OBJECT
protected:
  void setUp() override;
  void tearDown() override;

private slots:
  void initTestCase();

  void centreOffsetHalvesToEven_data();
  void centreOffsetHalvesToEven();
  void toolbarCaptions();
  void updateButtonsByState_data();
  void updateButtonsByState();
  void otherStateKeepsButtons();
  void createConnectsSharedConnection();
  void createReportsConnectionFailureOnce();
  void emptyConnStrEndsApplication();
  void enterMovesFocus_data();
  void enterMovesFocus();
  void enterOnlyInItsOwnForm();
  void templateCentresOnceWhenCreated();
  void bdicRecentresOnActivation();
  void exitClosesAndFrees();
  void excelExport_data();
  void excelExport();
  void excelEmptyAndNoModel();
  void excelSecondExportLikeFirst();
  void excelWritesGridRows();

private:
  // A fresh test folder for each test: made and logged in as admin in setUp, and released in
  // tearDown.
  std::unique_ptr<TestFolder> m_folder;
};

// Runs once, before any test, so the 0700 and 0600 modes checked in the export tests follow from
// the program's own setting; the tests read messages back through gate::shown() and gate::last().
void TestBaseWindows::initTestCase() {
  // As the program runs: what it writes is owner-only.
  KeepFilesPrivate();
  gate::setTestMode(true);
}

// Each test starts logged in as admin with an 800 by 600 client area; the centring tests overwrite
// these values.
void TestBaseWindows::setUp() {
  m_folder = std::make_unique<TestFolder>();
  QVERIFY(m_folder->ok());
  m_folder->loginAdmin();
  MainClientWidth = 800;
  MainClientHeight = 600;
}

// The save-dialog answer is cleared so a lambda capturing a finished test's locals is never called
// again. frmBDic is reset so no test leaves the global pointing at a window it made.
void TestBaseWindows::tearDown() {
  SetSaveDialogAnswer({});
  frmBDic = nullptr;
  m_folder.reset();
}

// Each row name gives area minus outer, and expected is half of it with .5 rounded to the even
// neighbour: 101 gives 50.5 and so 50, 103 gives 51.5 and so 52, 3 gives 1.5 and so 2, and -103
// gives -52.
void TestBaseWindows::centreOffsetHalvesToEven_data() {
  QTest::addColumn<int>("area");
  QTest::addColumn<int>("outer");
  QTest::addColumn<int>("expected");
  QTest::newRow("101 -> 50") << 101 << 0 << 50;
  QTest::newRow("103 -> 52") << 703 << 600 << 52;
  QTest::newRow("-101 -> -50") << 600 << 701 << -50;
  QTest::newRow("-103 -> -52") << 0 << 103 << -52;
  QTest::newRow("1 -> 0") << 1 << 0 << 0;
  QTest::newRow("3 -> 2") << 3 << 0 << 2;
  QTest::newRow("even") << 800 << 700 << 50;
  // A zero area, as before any activation, gives a negative offset: (0 - 458) / 2 = -229.
  QTest::newRow("before the frame was activated") << 0 << 458 << -229;
}

void TestBaseWindows::centreOffsetHalvesToEven() {
  QFETCH(int, area);
  QFETCH(int, outer);
  QFETCH(int, expected);
  QCOMPARE(CentreOffset(area, outer), expected);
}

// Each toolbar button must be a member, be found again by its object name, sit inside tbBase and
// take no focus. The grid shows adoDataset by whole rows with no editing, and a new window is
// Inactive.
void TestBaseWindows::toolbarCaptions() {
  TfrmBDic w;
  const QList<QPair<QToolButton *, QString>> expected{
      {w.TbtnAdd, "增加&N"},    {w.TbtnEdit, "修改&E"},  {w.TbtnDelete, "删除&D"}, {w.TbtnCancel, "取消&C"},
      {w.TbtnPrint, "打印&C"}, {w.TbtnExcel, "e&Xcel"}, {w.TbtnExit, "退出&Q"}};
  for (const auto &[button, text] : expected) {
    QVERIFY(button);
    QCOMPARE(button->text(), text);
    QCOMPARE(w.findChild<QToolButton *>(button->objectName()), button);
    QVERIFY(w.tbBase->isAncestorOf(button));
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);  // a press leaves the focus in the field
  }
  // TbtnEdit is left out here because its image follows the data state (3 or 1), which
  // updateButtonsByState checks.
  const QList<QPair<QToolButton *, int>> images{{w.TbtnAdd, 0},   {w.TbtnDelete, 2}, {w.TbtnCancel, 15},
                                                {w.TbtnPrint, 6}, {w.TbtnExcel, 25}, {w.TbtnExit, 23}};
  for (const auto &[button, image] : images) QCOMPARE(button->property("imageIndex").toInt(), image);
  QVERIFY(w.Panel1->isAncestorOf(w.Dbgrid));
  QCOMPARE(w.Dbgrid->model(), w.adoDataset);
  QCOMPARE(w.Dbgrid->selectionBehavior(), QAbstractItemView::SelectRows);
  QCOMPARE(w.Dbgrid->editTriggers(), QAbstractItemView::NoEditTriggers);
  QCOMPARE(w.DataState, DataState::Inactive);
}

void TestBaseWindows::updateButtonsByState_data() {
  QTest::addColumn<int>("state");
  QTest::addColumn<bool>("add");
  QTest::addColumn<bool>("edit");
  QTest::addColumn<bool>("del");
  QTest::addColumn<bool>("cancel");
  QTest::addColumn<bool>("print");
  QTest::addColumn<QString>("editText");
  QTest::addColumn<int>("editImage");
  // Edit and Insert give the same toolbar: only the edit button, now reading "保存&S" with image 1,
  // and Cancel are enabled.
  QTest::newRow("inactive") << int(DataState::Inactive) << false << false << false << false << false << "修改&E" << 3;
  QTest::newRow("browse") << int(DataState::Browse) << true << true << true << false << true << "修改&E" << 3;
  QTest::newRow("edit") << int(DataState::Edit) << false << true << false << true << false << "保存&S" << 1;
  QTest::newRow("insert") << int(DataState::Insert) << false << true << false << true << false << "保存&S" << 1;
}

void TestBaseWindows::updateButtonsByState() {
  QFETCH(int, state);
  QFETCH(bool, add);
  QFETCH(bool, edit);
  QFETCH(bool, del);
  QFETCH(bool, cancel);
  QFETCH(bool, print);
  QFETCH(QString, editText);
  QFETCH(int, editImage);
  // Start from the opposite of what is expected, so each button is seen to change.
  TfrmBDic w;
  w.DataState = state == int(DataState::Browse) ? DataState::Edit : DataState::Browse;
  w.UpdateButtons();
  w.DataState = static_cast<TDataSetState>(state);
  w.UpdateButtons();
  const ButtonState b = buttonsOf(w);
  QCOMPARE(b.add, add);
  QCOMPARE(b.edit, edit);
  QCOMPARE(b.del, del);
  QCOMPARE(b.cancel, cancel);
  QCOMPARE(b.print, print);
  QCOMPARE(b.editText, editText);
  QCOMPARE(b.editImage, editImage);
  // Excel and Exit stay enabled in every state of the table.
  QVERIFY(w.TbtnExcel->isEnabled());
  QVERIFY(w.TbtnExit->isEnabled());
}

void TestBaseWindows::otherStateKeepsButtons() {
  TfrmBDic w;
  w.DataState = DataState::Edit;
  w.UpdateButtons();
  // Edit is set first so that a state UpdateButtons does not handle can be told apart from a reset
  // to Browse.
  w.DataState = DataState::Other;
  w.UpdateButtons();
  const ButtonState b = buttonsOf(w);
  // The enabled states stay as editing left them; the edit button reads "修改&E" again.
  QVERIFY(!b.add && b.edit && !b.del && b.cancel && !b.print);
  QCOMPARE(b.editText, QStringLiteral("修改&E"));
  QCOMPARE(b.editImage, 3);
}

void TestBaseWindows::createConnectsSharedConnection() {
  // The shared connection is closed first, so the window's construction has to open it itself.
  ADOConn->close();
  UsersWindow w;
  QVERIFY(ADOConn->isOpen());
  QVERIFY(!w.createFailed());
  QVERIFY(gate::shown().isEmpty());
  // The test folder's database holds only the admin user, so the grid has one row.
  QCOMPARE(w.adoDataset->rowCount(), 1);
  QCOMPARE(w.Dbgrid->model()->index(0, 0).data().toString(), QStringLiteral("admin"));
}

void TestBaseWindows::createReportsConnectionFailureOnce() {
  ADOConn->close();
  // Points the connection at a file that does not exist, so opening fails inside the constructor.
  ConnStr.path = m_folder->path("data/missing.db");
  std::unique_ptr<UsersWindow> w;
  w = std::make_unique<UsersWindow>();  // must not throw out of the constructor
  QVERIFY(w->createFailed());
  QCOMPARE(gate::shown().size(), 1);
  QVERIFY(gate::last().text.startsWith(QStringLiteral("连接服务器失败，错误原因：")));
  QCOMPARE(gate::last().caption, QStringLiteral("提示"));
  QCOMPARE(w->adoDataset->rowCount(), 0);
  QCOMPARE(w->DataState, DataState::Inactive);
  // A failed connection is reported once in a message; unlike an empty connection string, it does
  // not end the application.
  QVERIFY(!applife::terminated());
}

void TestBaseWindows::emptyConnStrEndsApplication() {
  ADOConn->close();
  // An empty connection string ends the application during construction; the flag is reset so
  // later tests do not see it.
  ConnStr = {};
  TfrmBDic w;
  QVERIFY(applife::terminated());
  applife::resetTerminated();
}

void TestBaseWindows::enterMovesFocus_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("to");
  QTest::addColumn<int>("clicks");
  QTest::newRow("Return in an edit") << "edtA" << int(Qt::Key_Return) << "edtB" << 0;
  QTest::newRow("keypad Enter in an edit") << "edtA" << int(Qt::Key_Enter) << "edtB" << 0;
  QTest::newRow("skips a disabled edit") << "edtB" << int(Qt::Key_Return) << "mmoNote" << 0;
  QTest::newRow("memo moves on, no new line") << "mmoNote" << int(Qt::Key_Return) << "btnOk" << 0;
  QTest::newRow("button is pressed, focus stays") << "btnOk" << int(Qt::Key_Return) << "btnOk" << 1;
  QTest::newRow("wraps round inside the form") << "edtLast" << int(Qt::Key_Return) << "edtA" << 0;
}

void TestBaseWindows::enterMovesFocus() {
  QFETCH(QString, from);
  QFETCH(int, key);
  QFETCH(QString, to);
  QFETCH(int, clicks);

  // A descendant builds its controls after the base form was made.
  auto *form = new TfrmTemplate;
  auto *layout = new QVBoxLayout(form);
  // Names each control so the row's from and to names find it with findChild.
  auto add = [&](QWidget *w, const char *name) { w->setObjectName(name); layout->addWidget(w); return w; };
  auto *a = static_cast<QLineEdit *>(add(new QLineEdit, "edtA"));
  add(new QLineEdit, "edtB");
  add(new QLineEdit, "edtOff")->setEnabled(false);
  auto *memo = static_cast<QTextEdit *>(add(new QTextEdit, "mmoNote"));
  auto *ok = static_cast<QPushButton *>(add(new QPushButton("确定"), "btnOk"));
  add(new QLineEdit, "edtLast");
  int pressed = 0;
  connect(ok, &QPushButton::clicked, [&] { ++pressed; });
  // The form has to be shown and active for key clicks to reach the focused control and for
  // focusWidget to report it.
  form->show();
  QApplication::setActiveWindow(form);
  QVERIFY(QTest::qWaitForWindowActive(form));

  QWidget *start = form->findChild<QWidget *>(from);
  start->setFocus();
  QCOMPARE(QApplication::focusWidget(), start);
  QTest::keyClick(start, Qt::Key(key));
  QCOMPARE(QApplication::focusWidget()->objectName(), to);
  QCOMPARE(pressed, clicks);
  QCOMPARE(memo->toPlainText(), QString());
  // Other keys pass unchanged.
  a->setFocus();
  QTest::keyClicks(a, "ab");
  QCOMPARE(a->text(), QStringLiteral("ab"));
  QCOMPARE(QApplication::focusWidget(), a);
  delete form;
}

void TestBaseWindows::enterOnlyInItsOwnForm() {
  // The maintenance base has no Enter-as-Tab; one form's filter leaves
  // another form's controls alone.
  TfrmTemplate withEnter;
  TfrmBDic w;
  auto *e1 = new QLineEdit(w.fieldArea());
  auto *e2 = new QLineEdit(w.fieldArea());
  w.fieldArea()->layout()->addWidget(e1);
  w.fieldArea()->layout()->addWidget(e2);
  w.show();
  QApplication::setActiveWindow(&w);
  QVERIFY(QTest::qWaitForWindowActive(&w));
  e1->setFocus();
  QTest::keyClick(e1, Qt::Key_Return);
  // The focus stays on e1: Enter does nothing in the maintenance window, even while a template
  // form exists.
  QCOMPARE(QApplication::focusWidget(), e1);
}

// The MDI area is larger than the stored client size, so the placement follows MainClientWidth and
// MainClientHeight, not the area's size.
void TestBaseWindows::templateCentresOnceWhenCreated() {
  QMdiArea area;
  area.resize(1100, 900);
  area.show();
  QVERIFY(QTest::qWaitForWindowExposed(&area));

  auto *form = new TfrmTemplate(&area);
  form->setFixedSize(500, 300);
  QMdiSubWindow *sub = area.addSubWindow(form);
  // Odd differences: 101 and 103 pixels.
  MainClientWidth = sub->sizeHint().width() + 103;
  MainClientHeight = sub->sizeHint().height() + 101;
  sub->show();
  QCOMPARE(form->subWindow(), sub);
  QCOMPARE(sub->size(), sub->sizeHint());
  QVERIFY(sub->size().width() > form->width());  // the outer frame, not the form
  // Half of 103 is 51.5, rounded to the even 52, and half of 101 is 50.5, rounded to 50, so the
  // frame lands at (52, 50).
  QCOMPARE(sub->pos(), QPoint(52, 50));
  // Closing the subwindow frees it, and it offers no maximize button.
  QVERIFY(sub->testAttribute(Qt::WA_DeleteOnClose));
  QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
  QCOMPARE(form->windowTitle(), QStringLiteral("模板"));

  // Created once: later activations leave it where the user put it.
  auto *other = area.addSubWindow(new QWidget);
  other->show();
  sub->move(7, 9);
  area.setActiveSubWindow(other);
  area.setActiveSubWindow(sub);
  QCOMPARE(sub->pos(), QPoint(7, 9));
}

void TestBaseWindows::bdicRecentresOnActivation() {
  QMdiArea area;
  area.resize(1100, 900);
  area.show();
  QVERIFY(QTest::qWaitForWindowExposed(&area));

  auto *w = new UsersWindow(&area);
  QMdiSubWindow *sub = area.addSubWindow(w);
  MainClientWidth = 1000;
  // Width 1000 gives whatever x PlaceOffset computes for the frame; the height difference of 101
  // fixes y at 50.
  MainClientHeight = sub->sizeHint().height() + 101;
  sub->show();
  QCOMPARE(area.activeSubWindow(), sub);
  // The row indicator appears with the rows and narrows the grid: the
  // columns still fill it exactly.
  QHeaderView *titles = w->Dbgrid->horizontalHeader();
  // The two column widths must add up to the viewport width exactly once the rows are loaded.
  QCOMPARE(titles->sectionSize(0) + titles->sectionSize(1), w->Dbgrid->viewport()->width());
  QCOMPARE(sub->pos(), expectedCentre(sub));
  QCOMPARE(sub->y(), 50);

  auto *other = area.addSubWindow(new QWidget);
  other->show();
  area.setActiveSubWindow(other);
  // Moving the frame while another subwindow is active does not stop it being centred again when
  // it is activated.
  sub->move(3, 4);
  area.setActiveSubWindow(sub);
  QCOMPARE(sub->pos(), expectedCentre(sub));

  // The stored area of the frame's last activation counts; a window larger
  // than that area keeps its top-left corner at the area's edge.
  area.setActiveSubWindow(other);
  // With a zero area the offset would be negative, as the -229 row shows; the frame is placed at
  // (0, 0) instead.
  MainClientWidth = 0;
  MainClientHeight = 0;
  area.setActiveSubWindow(sub);
  QCOMPARE(sub->pos(), QPoint(0, 0));
}

void TestBaseWindows::exitClosesAndFrees() {
  QMdiArea area;
  area.resize(900, 700);
  area.show();
  auto *w = new UsersWindow(&area);
  // frmBDic is set so the test can check that freeing the window also clears the global.
  frmBDic = w;
  QPointer<QMdiSubWindow> sub = area.addSubWindow(w);
  sub->show();
  QPointer<TfrmBDic> form = w;
  w->TbtnExit->click();
  // QTRY_VERIFY lets the event loop run, so a deletion done later from the loop is also seen.
  QTRY_VERIFY(sub.isNull());
  QVERIFY(form.isNull());
  QVERIFY(frmBDic == nullptr);
  QVERIFY(area.subWindowList().isEmpty());
}

void TestBaseWindows::excelExport_data() {
  QTest::addColumn<QString>("answer");     // file name the user chooses; "" = Cancel
  QTest::addColumn<QString>("message");    // "" = no message
  QTest::addColumn<QString>("written");    // file expected afterwards; "" = none
  // Only .xls, in any letter case, or no extension, which gets the default suffix, is written. The
  // success message ends with the extension as typed, other extensions and Cancel do nothing, and
  // a path into a missing folder reports "导出失败：".
  QTest::newRow("lower-case .xls") << "Exports/users.xls" << "成功导出到.xls" << "Exports/users.xls";
  QTest::newRow("upper-case .XLS") << "Exports/USERS.XLS" << "成功导出到.XLS" << "Exports/USERS.XLS";
  QTest::newRow("mixed case") << "Exports/u.Xls" << "成功导出到.Xls" << "Exports/u.Xls";
  QTest::newRow("no extension gets the default suffix") << "Exports/users" << "成功导出到.xls" << "Exports/users.xls";
  QTest::newRow("other extension: nothing") << "Exports/users.txt" << "" << "";
  QTest::newRow("trailing dot: nothing") << "Exports/users." << "" << "";
  QTest::newRow("cancel: nothing") << "" << "" << "";
  QTest::newRow("failure is reported") << "no/such/folder/users.xls" << "导出失败：" << "";
}

void TestBaseWindows::excelExport() {
  QFETCH(QString, answer);
  QFETCH(QString, message);
  QFETCH(QString, written);

  QDir(m_folder->path("Exports")).removeRecursively();  // created again when missing
  UsersWindow w;
  QVERIFY(w.adoDataset->rowCount() > 0);
  int asked = 0;
  // Answers the dialog as the user would: it counts the calls, checks that the dialog is the
  // window's SaveDialog1 with its filter, suffix and starting folder, and returns the chosen path,
  // or an empty string for Cancel.
  SetSaveDialogAnswer([&](QFileDialog *d) {
    ++asked;
    // QCOMPARE returns from the function it is written in when it fails, so the checks sit in a
    // lambda returning void, and the outer lambda can still return a QString.
    [&] {
      QCOMPARE(d, w.SaveDialog1);
      QCOMPARE(d->nameFilters(), QStringList{"*.xls"});
      QCOMPARE(d->defaultSuffix(), QStringLiteral("xls"));
      QCOMPARE(QDir(d->directory()).canonicalPath(), QDir(m_folder->path("Exports")).canonicalPath());
    }();
    return answer.isEmpty() ? QString() : m_folder->path(answer);
  });
  w.TbtnExcel->click();
  QCOMPARE(asked, 1);
  QVERIFY(QFileInfo(m_folder->path("Exports")).isDir());
  // The Exports folder is made again even when nothing is written, and it is owner-only.
  QCOMPARE(fileMode(m_folder->path("Exports")), 0700);
  if (message.isEmpty()) {
    QVERIFY(gate::shown().isEmpty());
  } else {
    QCOMPARE(gate::shown().size(), 1);
    QVERIFY2(gate::last().text.startsWith(message), qPrintable(gate::last().text));
    QCOMPARE(gate::last().caption, QStringLiteral("提示"));
    QCOMPARE(gate::last().icon, QMessageBox::Information);
  }
  const QStringList files = QDir(m_folder->path("Exports")).entryList(QDir::Files);
  if (written.isEmpty()) {
    QVERIFY(files.isEmpty());
  } else {
    QCOMPARE(files, QStringList{QFileInfo(written).fileName()});
    QCOMPARE(fileMode(m_folder->path(written)), 0600);
    QFile f(m_folder->path(written));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A written file must start with the fixed eight-byte header given here, not, for example,
    // plain text.
    QCOMPARE(f.read(8), QByteArray::fromHex("D0CF11E0A1B11AE1"));
  }
}

// An empty grid gives the message and never opens the dialog; a grid with no model does nothing at
// all, without even a message.
void TestBaseWindows::excelEmptyAndNoModel() {
  int asked = 0;
  SetSaveDialogAnswer([&](QFileDialog *) { ++asked; return m_folder->path("Exports/x.xls"); });

  // No rows: the message, and no dialog.
  TfrmBDic w;
  w.TbtnExcel->click();
  QCOMPARE(gate::last().text, QStringLiteral("数据为空不能导出！"));
  QCOMPARE(asked, 0);

  // No model at all: nothing.
  gate::clear();
  QTableView bare;
  ExportGridToXls(&bare, nullptr);
  QVERIFY(gate::shown().isEmpty());
  QCOMPARE(asked, 0);
}

void TestBaseWindows::excelSecondExportLikeFirst() {
  UsersWindow w;
  QList<QFileDialog *> dialogs;
  QStringList names{"Exports/first.xls", "Exports/second.xls"};
  // takeFirst answers the first click with first.xls and the second with second.xls.
  SetSaveDialogAnswer([&](QFileDialog *d) { dialogs << d; return m_folder->path(names.takeFirst()); });
  w.TbtnExcel->click();
  w.TbtnExcel->click();
  QCOMPARE(dialogs.size(), 2);
  // Both clicks get the same dialog object, the window's own.
  QCOMPARE(dialogs[0], dialogs[1]);  // the window's own dialog, kept for the next use
  QCOMPARE(gate::shown().size(), 2);
  QCOMPARE(gate::shown()[0].text, QStringLiteral("成功导出到.xls"));
  QCOMPARE(gate::shown()[1].text, QStringLiteral("成功导出到.xls"));
  QVERIFY(QFile::exists(m_folder->path("Exports/first.xls")));
  QVERIFY(QFile::exists(m_folder->path("Exports/second.xls")));

  // Without a dialog from the caller, one is made for the call.
  QFileDialog *made = nullptr;
  SetSaveDialogAnswer([&](QFileDialog *d) { made = d; return m_folder->path("Exports/third.xls"); });
  // Passing no dialog makes ExportGridToXls create one for this call, different from SaveDialog1.
  ExportGridToXls(w.Dbgrid, nullptr);
  QVERIFY(made && made != w.SaveDialog1);
  QVERIFY(QFile::exists(m_folder->path("Exports/third.xls")));
}

void TestBaseWindows::excelWritesGridRows() {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  // The file is read back through LibreOffice, so without soffice the test is skipped rather than
  // failed.
  if (soffice.isEmpty()) QSKIP("LibreOffice (soffice) is not installed");
  auto &db = SharedConnection();
  db.exec("insert into sysuser (YHBH, YHMC, SFYX, BZ) values (?, ?, ?, ?)", {"001", "张三", 1, ""});
  // The name holds a full-width comma, so the CSV read-back also shows that a name like this stays
  // in one field.
  db.exec("insert into sysuser (YHBH, YHMC, SFYX, BZ) values (?, ?, ?, ?)", {"002", "李四，王五", 0, ""});
  UsersWindow w;
  w.Dbgrid->setCurrentIndex(w.adoDataset->index(1, 0));  // a selection does not limit the export
  SetSaveDialogAnswer([&](QFileDialog *) { return m_folder->path("Exports/用户.xls"); });
  w.TbtnExcel->click();
  QCOMPARE(gate::last().text, QStringLiteral("成功导出到.xls"));

  QProcess calc;
  // Converts the export to CSV headless, with its LibreOffice profile kept inside the test folder;
  // the test waits up to 180 seconds.
  calc.start(soffice, {"-env:UserInstallation=file://" + m_folder->path("lo-profile"), "--headless",
                       "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
                       m_folder->path("csv"), m_folder->path("Exports/用户.xls")});
  QVERIFY(calc.waitForFinished(180000));
  QFile csv(m_folder->path("csv/用户.csv"));
  QVERIFY2(csv.open(QIODevice::ReadOnly), calc.readAllStandardError().constData());
  const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
  // The header row comes first, then every row in YHBH order: 001, 002, then admin.
  QCOMPARE(lines, (QStringList{"用户编号,用户名称", "001,张三", "002,李四，王五", "admin,系统管理员"}));
}

QTEST_MAIN(TestBaseWindows)
#include "tst_basewindows.moc"
