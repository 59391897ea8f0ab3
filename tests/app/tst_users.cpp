// User management offscreen: the toolbar and fields by state, adding,
// editing, deleting and resetting users as they land in table sysuser, the
// checks before each write, and the failures that must be reported.
#include "app/kit/ExportGrid.h"
#include "app/Main.h"
#include "app/Register.h"
#include "app/kit/PubTool.h"
#include "app/SysLogin.h"
#include "app/core/SysShare.h"
#include "app/User.h"
#include "app/core/PasswordHash.h"
#include "app/core/UserStore.h"
#include "platform/gui/MessageGate.h"
#include "support/frame/FrameSession.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "support/ReadOnlyPath.h"
#include "support/TestFolder.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// One sysuser row as the tests read it back; exists stays false when no row matches, and valid is
// kept as a QVariant so each check picks its own conversion, here toInt() compared with 1 or 0.
struct StoredUser {
  bool exists = false;
  QString name, memo, passwordHash;
  QVariant valid;
};

// Binds the user number as a parameter, so numbers with a quote such as "o'k" need no escaping; an
// empty result gives a default StoredUser with exists false, and only row 0 of the result is read.
StoredUser stored(const QString &userNo) {
  const auto rs = ADOConn->query("select * from sysuser where YHBH=?", {userNo});
  if (rs.isEmpty()) return {};
  return {true, rs.value(0, "YHMC").toString(), rs.value(0, "BZ").toString(),
          rs.value(0, "YHMM").toString(),
          rs.value(0, "SFYX")};
}

// Counts every sysuser row, valid or not; the refusal tests expect 1, the admin row present after
// loginAdmin, to show that nothing was added.
int userCount() { return ADOConn->query("select YHBH from sysuser").count(); }

// A sysLog row for the user is what the delete's usage check finds, so a user with one counts as
// used; the name and address are filler.
void addLogin(const QString &userNo) {
  ADOConn->exec("insert into sysLog(YHBH,YHMC,DLIP) values(?,?,?)", {userNo, "x", "127.0.0.1"});
}

// A user window over the test folder's database, as the frame would open it.
struct Window {
  // Owned by Window and deleted in its destructor; tests that click the exit button use a QPointer
  // instead, because that click destroys the form itself (closingClearsTheWindowVariable).
  TfrmUser *w;
  // Shown at once, so visibility, focus and enabled-state checks run on a live window.
  explicit Window() : w(new TfrmUser) { w->show(); }
  ~Window() { delete w; }
  // findChild returns null for an unknown name and callers dereference the result directly, so
  // every name passed in must match an object name on the form.
  QToolButton *tb(const char *name) const { return w->findChild<QToolButton *>(name); }
  QLineEdit *edit(const char *name) const { return w->findChild<QLineEdit *>(name); }
  QCheckBox *active() const { return w->findChild<QCheckBox *>("chkActive"); }
  QPlainTextEdit *memo() const { return w->findChild<QPlainTextEdit *>("mMemo"); }
  QPushButton *rePass() const { return w->findChild<QPushButton *>("btnRePass"); }
  // Dbgrid is reached as a public member of the form; all row and cell helpers go through its
  // model.
  QTableView *grid() const { return w->Dbgrid; }
  // The model's row count, which reflects the list as last read from sysuser, not rows typed but
  // unsaved.
  int rows() const { return grid()->model()->rowCount(); }
  // Display text only: column 0 is the number, 1 the name, 2 the valid flag already shown as text
  // rather than 0 or 1.
  QString cell(int row, int column) const {
    return grid()->model()->index(row, column).data().toString();
  }
  // Linear scan of column 0 with an exact match, so a number with blanks or another case is not
  // found; -1 when absent.
  int rowOf(const QString &userNo) const {
    for (int r = 0; r < rows(); ++r)
      if (cell(r, 0) == userNo) return r;
    return -1;
  }
  // Changing the current row is what the form reacts to: it reloads the fields and, as
  // selectingAnotherRowDropsTheEdit shows, leaves insert or edit mode.
  void select(const QString &userNo) const {
    grid()->setCurrentIndex(grid()->model()->index(rowOf(userNo), 0));
  }
  // QAbstractButton::click does nothing on a disabled button, so this only reaches the handler
  // when the state allows that button.
  void click(const char *name) const { tb(name)->click(); }
};

} // namespace

// Each case builds its own TestFolder and logs in as admin, so every test starts from a fresh
// database holding only the admin user.
class TestUser : public GuiTestCase {
  Q_OBJECT
private slots:
  // Puts gate in test mode before any case, so message boxes are recorded (shown, last) and
  // answered from queueAnswer instead of blocking the run.
  void initTestCase() { gate::setTestMode(true); }

  void opensWithTheList() {
    TestFolder tf;
    tf.loginAdmin();
    // The arguments are number, name, remark and valid flag, as the later checks on stored rows
    // confirm; u02 is stored not valid.
    insertUser(*ADOConn, "u02", "停用者", "", false);
    Window win;
    QCOMPARE(win.w->windowTitle(), QStringLiteral("用户管理"));
    QCOMPARE(win.w->size(), QSize(675, 447));
    // Constructing the form sets the frmUser variable to it.
    QCOMPARE(frmUser, win.w);
    // admin plus u02 gives 2 rows, so users that are not valid are listed too.
    QCOMPARE(win.rows(), 2);
    auto model = win.grid()->model();
    QCOMPARE(model->columnCount(), 3);
    const QString titles[] = {"用户编号", "用户名称", "是否有效"};
    for (int c = 0; c < 3; ++c) QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), titles[c]);
    QCOMPARE(win.cell(win.rowOf("admin"), 2), QStringLiteral("是"));
    QCOMPARE(win.cell(win.rowOf("u02"), 1), QStringLiteral("停用者"));
    QCOMPARE(win.cell(win.rowOf("u02"), 2), QStringLiteral("否"));
    // The first row is current and shown.
    QCOMPARE(win.grid()->currentIndex().row(), 0);
    // Without any selection the fields already show row 0.
    QCOMPARE(win.edit("edtUserNo")->text(), win.cell(0, 0));
    QVERIFY(win.w->findChild<QWidget *>("cbDept")->isHidden());
    win.select("u02");
    QCOMPARE(win.edit("edtUserName")->text(), QStringLiteral("停用者"));
    QVERIFY(!win.active()->isChecked());
    win.select("admin");
    QCOMPARE(win.edit("edtUserName")->text(), QStringLiteral("系统管理员"));
    QVERIFY(win.active()->isChecked());
  }

  // From the frame: one window, brought forward by a second command.
  void openedOnceFromTheFrame() {
    FrameSession session;
    TfrmMain &frame = session.frame;
    QWidget *first = frame.openFeature(features::Window::Users);
    QVERIFY(qobject_cast<TfrmUser *>(first));
    QCOMPARE(frmUser, first);
    // The feature opens inside an MDI subwindow, so the form's parent is a QMdiSubWindow.
    QVERIFY(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    // A second command returns the same widget and adds no subwindow, as the count of 1 on the
    // next line proves.
    QCOMPARE(frame.openFeature(features::Window::Users), first);
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
    // The exit click destroys the form later, not at once, so a QPointer is watched and
    // QTRY_VERIFY polls until it clears.
    QPointer<QWidget> guard(first);
    first->findChild<QToolButton *>("TbtnExit")->click();
    QTRY_VERIFY(guard.isNull());
    // Destroying the form clears frmUser, which is why the next openFeature builds a new window.
    QCOMPARE(frmUser, nullptr);
    QWidget *second = frame.openFeature(features::Window::Users);
    QVERIFY(second);
    QCOMPARE(frmUser, second);
  }

  void closingClearsTheWindowVariable() {
    TestFolder tf;
    tf.loginAdmin();
    // Built without Window because the exit click destroys the form, and Window's destructor would
    // delete it once more.
    QPointer<TfrmUser> w = new TfrmUser;
    w->show();
    w->findChild<QToolButton *>("TbtnExit")->click();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(frmUser, nullptr);
  }

  // What the toolbar and the fields allow in each state.
  void stateTable_data() {
    QTest::addColumn<QStringList>("clicks");
    // One character per button in the order of names in stateTable; for example "01010" after Add
    // means only Edit (now acting as save) and Cancel are enabled.
    QTest::addColumn<QString>("buttons");  // add edit delete cancel print: 1 enabled
    QTest::addColumn<QString>("editText");
    // The edit button's imageIndex property: 3 while browsing, 1 while it acts as save.
    QTest::addColumn<int>("editImage");
    // Number, name, valid box and remark in that order; number and remark open only on insert, so
    // an edit can change just name and flag.
    QTest::addColumn<QString>("fields");   // number name active memo: 1 unlocked
    QTest::addColumn<bool>("rePass");
    QTest::newRow("browse") << QStringList{} << "11101" << "修改&E" << 3 << "0000" << true;
    QTest::newRow("insert") << QStringList{"TbtnAdd"} << "01010" << "保存&S" << 1 << "1111" << false;
    QTest::newRow("edit") << QStringList{"TbtnEdit"} << "01010" << "保存&S" << 1 << "0110" << false;
    // Cancel from either state restores exactly the browse row, re-pass button included.
    QTest::newRow("insert, cancel") << QStringList{"TbtnAdd", "TbtnCancel"} << "11101" << "修改&E" << 3 << "0000" << true;
    QTest::newRow("edit, cancel") << QStringList{"TbtnEdit", "TbtnCancel"} << "11101" << "修改&E" << 3 << "0000" << true;
  }
  void stateTable() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, buttons);
    QFETCH(QString, editText);
    QFETCH(int, editImage);
    QFETCH(QString, fields);
    QFETCH(bool, rePass);
    TestFolder tf;
    tf.loginAdmin();
    Window win;
    // Clicks are replayed in order, each on a button that the previous state left enabled.
    for (const QString &b : clicks) win.click(b.toLatin1().constData());
    const char *names[] = {"TbtnAdd", "TbtnEdit", "TbtnDelete", "TbtnCancel", "TbtnPrint"};
    for (int i = 0; i < 5; ++i) QVERIFY2(win.tb(names[i])->isEnabled() == (buttons[i] == '1'), names[i]);
    QVERIFY(win.tb("TbtnExcel")->isEnabled());
    QVERIFY(win.tb("TbtnExit")->isEnabled());
    QCOMPARE(win.tb("TbtnEdit")->text(), editText);
    QCOMPARE(win.tb("TbtnEdit")->property("imageIndex").toInt(), editImage);
    // Line edits are compared through read-only, the check box through enabled, since QCheckBox
    // has no read-only state.
    QCOMPARE(!win.edit("edtUserNo")->isReadOnly(), fields[0] == '1');
    QCOMPARE(!win.edit("edtUserName")->isReadOnly(), fields[1] == '1');
    QCOMPARE(win.active()->isEnabled(), fields[2] == '1');
    QCOMPARE(!win.memo()->isReadOnly(), fields[3] == '1');
    QCOMPARE(win.rePass()->isEnabled(), rePass);
    // No state change in this table raises a message.
    QVERIFY(gate::shown().isEmpty());
  }

  void addStartsEmptyAndTicked() {
    TestFolder tf;
    tf.loginAdmin();
    Window win;
    // Making the window active lets focusWidget report the field that the Add handler focused.
    QApplication::setActiveWindow(win.w);
    win.click("TbtnAdd");
    QVERIFY(win.edit("edtUserNo")->text().isEmpty());
    QVERIFY(win.edit("edtUserName")->text().isEmpty());
    QVERIFY(win.memo()->toPlainText().isEmpty());
    QVERIFY(win.active()->isChecked());
    QCOMPARE(win.w->focusWidget(), win.edit("edtUserNo"));
  }

  void enterMovesToTheNextField() {
    TestFolder tf;
    tf.loginAdmin();
    Window win;
    QApplication::setActiveWindow(win.w);
    win.click("TbtnAdd");
    // Return in a field moves focus to the next one, as Tab would.
    QTest::keyClick(win.edit("edtUserNo"), Qt::Key_Return);
    QCOMPARE(win.w->focusWidget(), win.edit("edtUserName"));
  }

  // The limits count GBK bytes: a Chinese character takes two.
  void fieldLimitsInBytes() {
    TestFolder tf;
    tf.loginAdmin();
    Window win;
    QApplication::setActiveWindow(win.w);
    win.click("TbtnAdd");
    // Number limit six bytes: three Chinese characters make 6 bytes, the fourth would make 8 and
    // is refused.
    typeText(win.edit("edtUserNo"), QStringLiteral("甲乙丙丁"));
    QCOMPARE(win.edit("edtUserNo")->text(), QStringLiteral("甲乙丙"));
    // Ten Chinese characters make 20 bytes and are kept; the eleventh would reach 22 and is
    // refused.
    typeText(win.edit("edtUserName"), QStringLiteral("一二三四五六七八九十百"));
    QCOMPARE(win.edit("edtUserName")->text(), QStringLiteral("一二三四五六七八九十"));
    win.memo()->setFocus();
    // Ten letters and five Chinese characters make 20 bytes; the sixth Chinese character would
    // make 22.
    typeText(win.memo(), QStringLiteral("abcdefghij一二三四五六"));
    QCOMPARE(win.memo()->toPlainText(), QStringLiteral("abcdefghij一二三四五"));
  }

  // Latin letters count one byte each: the number field takes six of them
  // and no more, whether the user adds a user or edits one, clicking into the
  // field as a user does.
  void userNumberStopsAtItsLimit_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Eight letters typed, six kept, so the number's limit is exactly six bytes.
    QTest::newRow("add, letters") << "TbtnAdd" << "zhangwei" << "zhangw";
    // One Chinese character (2 bytes) plus "wei" (3) plus "1" (1) fills the six bytes.
    QTest::newRow("add, mixed") << "TbtnAdd" << "张wei123" << "张wei1";
    // Five letters leave one byte, and a two-byte character is refused whole, not cut in half.
    QTest::newRow("add, Chinese after letters") << "TbtnAdd" << "abcde张" << "abcde";
  }
  void userNumberStopsAtItsLimit() {
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TestFolder tf;
    tf.loginAdmin();
    insertUser(*ADOConn, "u02", "张三", "", true);
    Window win;
    QApplication::setActiveWindow(win.w);
    // Waiting for the exposed window lets the mouse click land on a mapped widget.
    QVERIFY(QTest::qWaitForWindowExposed(win.w));
    win.select(QStringLiteral("u02"));
    win.click(button.toLatin1().constData());
    QLineEdit *number = win.edit("edtUserNo");
    // Clicking near the right end and pressing End puts the cursor after any text, so typing
    // appends; after Add the field starts empty, so shown is just the kept prefix.
    QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(number->width() - 3, number->height() / 2));
    QTest::keyClick(number, Qt::Key_End);
    typeText(number, typed);
    QCOMPARE(number->text(), shown);
  }

  // A new user lands in the table as typed (number and name trimmed), with
  // the initial password, and can log in with it.
  void addUser_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("valid");
    // Surrounding blanks test trimming of number and name, while the remark's trailing blank must
    // survive.
    QTest::newRow("plain") << " u01 " << "  张三 " << "科员 " << true;
    // Quotes in every field must be stored literally.
    QTest::newRow("quotes") << "o'k" << "O'Brien" << "it's" << true;
    QTest::newRow("not valid") << "u09" << "李四" << "" << false;
  }
  void addUser() {
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, memo);
    QFETCH(bool, valid);
    TestFolder tf;
    tf.loginAdmin();
    Window win;
    win.click("TbtnAdd");
    win.edit("edtUserNo")->setText(number);
    win.edit("edtUserName")->setText(name);
    win.memo()->setPlainText(memo);
    win.active()->setChecked(valid);
    // In insert state the edit button reads as save, so this second click writes the row.
    win.click("TbtnEdit");
    QVERIFY(gate::shown().isEmpty());
    const StoredUser u = stored(number.trimmed());
    QVERIFY(u.exists);
    QCOMPARE(u.name, name.trimmed());
    QCOMPARE(u.memo, memo);  // the remark is stored as typed
    QCOMPARE(u.valid.toInt(), valid ? 1 : 0);
    // The literal and InitialPassword must be the same initial password: the hash is checked
    // against the literal, the login against the constant.
    QVERIFY(VerifyPassword("907381", u.passwordHash));
    // Back to browse with the list re-read and its first row current.
    QCOMPARE(win.rows(), 2);
    QCOMPARE(win.grid()->currentIndex().row(), 0);
    QCOMPARE(win.edit("edtUserNo")->text(), win.cell(0, 0));
    QCOMPARE(win.tb("TbtnEdit")->text(), QStringLiteral("修改&E"));
    // Looked up by the trimmed number because that is what was stored.
    QCOMPARE(win.cell(win.rowOf(number.trimmed()), 2), valid ? QStringLiteral("是") : QStringLiteral("否"));
    // Only a valid account logs in.
    QCOMPARE(logsIn(number.trimmed(), InitialPassword), valid);
  }

  // A remark pasted on two lines is stored with a CR LF break, as every
  // other box of several lines stores it, shown again on its two lines, and
  // kept byte for byte by a later edit of the user.
  void remarkLineBreaks_data() {
    QTest::addColumn<QString>("clipboard");
    // QByteArray from a source literal, so this holds the UTF-8 bytes of the text, with CR LF
    // written out explicitly.
    QTest::addColumn<QByteArray>("bytes");  // as stored, UTF-8
    QTest::addColumn<QString>("shown");
    // A lone LF becomes CR LF when stored, and the box shows it back with LF only.
    QTest::newRow("LF") << "科员\n二组" << QByteArray("科员\r\n二组") << "科员\n二组";
    QTest::newRow("CR LF") << "科员\r\n二组" << QByteArray("科员\r\n二组") << "科员\n二组";
    // Each break is converted on its own: two LFs become two CR LF pairs.
    QTest::newRow("two breaks") << "科员\n\n二组" << QByteArray("科员\r\n\r\n二组") << "科员\n\n二组";
  }
  void remarkLineBreaks() {
    QFETCH(QString, clipboard);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    TestFolder tf;
    tf.loginAdmin();
    Window win;
    QApplication::setActiveWindow(win.w);
    win.click("TbtnAdd");
    win.edit("edtUserNo")->setText("u01");
    win.edit("edtUserName")->setText("张三");
    QApplication::clipboard()->setText(clipboard);
    win.memo()->setFocus();
    // Pasting through the key sequence runs the remark box's own paste handling, which
    // setPlainText would skip.
    QTest::keySequence(win.memo(), QKeySequence::Paste);
    win.click("TbtnEdit");
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    QCOMPARE(stored("u01").memo.toUtf8(), bytes);

    // Reselecting reloads the remark from the stored value, so the display check covers reading as
    // well as writing.
    win.select("u01");
    QCOMPARE(win.memo()->toPlainText(), shown);
    // The remark is read-only while editing, so the update must write it back byte for byte while
    // changing only the name.
    win.click("TbtnEdit");
    win.edit("edtUserName")->setText("张三丰");
    win.click("TbtnEdit");
    QVERIFY2(gate::shown().isEmpty(), qPrintable(gate::last().text));
    QCOMPARE(stored("u01").name, QStringLiteral("张三丰"));
    QCOMPARE(stored("u01").memo.toUtf8(), bytes);
  }

  void requiredFields_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // A number of blanks only counts as empty because the check trims first.
    QTest::newRow("insert, no number") << "TbtnAdd" << "  " << "" << "用户编号不允许为空，请输入!" << "edtUserNo";
    QTest::newRow("insert, no name") << "TbtnAdd" << "u01" << " " << "用户名称不允许为空，请输入!" << "edtUserName";
    // The number is set even in edit state; setText ignores read-only, and only the empty name is
    // expected to stop the save.
    QTest::newRow("edit, no name") << "TbtnEdit" << "admin" << "" << "用户名称不允许为空，请输入!" << "edtUserName";
  }
  void requiredFields() {
    QFETCH(QString, state);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TestFolder tf;
    tf.loginAdmin();
    Window win;
    QApplication::setActiveWindow(win.w);
    win.click(state.toLatin1().constData());
    win.edit("edtUserNo")->setText(number);
    win.edit("edtUserName")->setText(name);
    // Focus is moved to the save button first, so the later focus check proves the form moved it
    // to the offending field.
    win.tb("TbtnEdit")->setFocus();
    win.click("TbtnEdit");
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, message);
    QCOMPARE(int(gate::last().icon), int(QMessageBox::Information));
    QCOMPARE(win.w->focusWidget()->objectName(), focus);
    // A refused save leaves the window in its save state with the typed values still there.
    QCOMPARE(win.tb("TbtnEdit")->text(), QStringLiteral("保存&S"));  // still editing
    QCOMPARE(userCount(), 1);
    QCOMPARE(stored("admin").name, QStringLiteral("系统管理员"));
  }

  void duplicateNumber_data() {
    QTest::addColumn<QString>("number");
    QTest::newRow("same") << "admin";
    // The duplicate check trims the typed number before comparing.
    QTest::newRow("with blanks") << " admin ";
    // It also ignores letter case: "ADMIN" clashes with "admin".
    QTest::newRow("other case") << "ADMIN";
  }
  void duplicateNumber() {
    QFETCH(QString, number);
    TestFolder tf;
    tf.loginAdmin();
    Window win;
    QApplication::setActiveWindow(win.w);
    win.click("TbtnAdd");
    win.edit("edtUserNo")->setText(number);
    win.edit("edtUserName")->setText("冒名");
    win.tb("TbtnEdit")->setFocus();
    win.click("TbtnEdit");
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, QStringLiteral("用户编号重复，请重新输入!"));
    QCOMPARE(int(gate::last().icon), int(QMessageBox::Critical));
    QCOMPARE(win.w->focusWidget(), win.edit("edtUserNo"));
    QCOMPARE(win.tb("TbtnEdit")->text(), QStringLiteral("保存&S"));
    // The name typed is kept, so the user only has to correct the number.
    QCOMPARE(win.edit("edtUserName")->text(), QStringLiteral("冒名"));
    QCOMPARE(userCount(), 1);
    QCOMPARE(stored("admin").name, QStringLiteral("系统管理员"));
  }

  // An edit changes name and valid flag; number, remark and password stay.
  void editChangesNameAndFlagOnly() {
    TestFolder tf;
    tf.loginAdmin();
    insertUser(*ADOConn, "u01", "张三", "原备注", true);
    // Setting a known password lets the test prove that an edit leaves the hash untouched.
    changeUserPassword(*ADOConn, "u01", "secret");
    Window win;
    win.select("u01");
    win.click("TbtnEdit");
    QVERIFY(win.edit("edtUserNo")->isReadOnly());
    QVERIFY(win.memo()->isReadOnly());
    // Blanks around the name are trimmed and the quote inside is stored as typed.
    win.edit("edtUserName")->setText(" 张三'丰 ");
    win.active()->setChecked(false);
    win.click("TbtnEdit");
    QVERIFY(gate::shown().isEmpty());
    const StoredUser u = stored("u01");
    QCOMPARE(u.name, QStringLiteral("张三'丰"));
    QCOMPARE(u.valid.toInt(), 0);
    QCOMPARE(u.memo, QStringLiteral("原备注"));
    QVERIFY(VerifyPassword("secret", u.passwordHash));
    QCOMPARE(win.cell(win.rowOf("u01"), 2), QStringLiteral("否"));
    // After a save the list is re-read and row 0 becomes current, not the edited row.
    QCOMPARE(win.grid()->currentIndex().row(), 0);
    QCOMPARE(win.tb("TbtnEdit")->text(), QStringLiteral("修改&E"));
    // The user is now not valid, so even the right password no longer logs in.
    QVERIFY(!logsIn("u01", "secret"));  // no longer valid
  }

  void selectingAnotherRowDropsTheEdit() {
    TestFolder tf;
    tf.loginAdmin();
    insertUser(*ADOConn, "u01", "张三", "", true);
    Window win;
    win.select("admin");
    win.click("TbtnAdd");
    win.edit("edtUserNo")->setText("u05");
    win.edit("edtUserName")->setText("王五");
    // Selecting another row while inserting abandons the insert: nothing is written and the fields
    // show the selected row again.
    win.select("u01");
    QCOMPARE(win.tb("TbtnEdit")->text(), QStringLiteral("修改&E"));
    QVERIFY(win.tb("TbtnAdd")->isEnabled());
    QCOMPARE(win.edit("edtUserNo")->text(), QStringLiteral("u01"));
    QCOMPARE(win.edit("edtUserName")->text(), QStringLiteral("张三"));
    QVERIFY(win.edit("edtUserName")->isReadOnly());
    QVERIFY(!stored("u05").exists);
  }

  // The delete's checks in order: administrator, question, use in sysLog.
  void deleteOrder_data() {
    QTest::addColumn<QString>("number");      // the selected user
    // The delete checks the number in the field, trimmed, not the selected row: "admin with
    // blanks" selects u01 yet is refused as admin.
    QTest::addColumn<QString>("typed");       // put into edtUserNo after selecting; empty: none
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("deleted");
    const int ok = QMessageBox::Ok, cancel = QMessageBox::Cancel;
    // The admin check comes before the question, so no question appears even though admin has
    // logged in.
    QTest::newRow("admin") << "admin" << "" << true << ok << QStringList{"管理员不能删除!"} << false;
    QTest::newRow("admin with blanks") << "u01" << "  admin " << false << ok << QStringList{"管理员不能删除!"} << false;
    QTest::newRow("cancelled") << "u01" << "" << false << cancel << QStringList{"真的要删除吗？"} << false;
    // The usage check runs only after the question is answered Ok, giving two messages.
    QTest::newRow("has logged in") << "u01" << "" << true << ok
                                   << QStringList{"真的要删除吗？", "该用户已使用,不能删除!"} << false;
    QTest::newRow("never logged in") << "u01" << "" << false << ok << QStringList{"真的要删除吗？"} << true;
    // A quote in the number must not break the delete or the usage check.
    QTest::newRow("quote in number") << "o'k" << "" << false << ok << QStringList{"真的要删除吗？"} << true;
  }
  void deleteOrder() {
    QFETCH(QString, number);
    QFETCH(QString, typed);
    QFETCH(bool, loggedIn);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, deleted);
    TestFolder tf;
    tf.loginAdmin();
    // admin already exists, so the admin row inserts u01 instead of a second admin.
    insertUser(*ADOConn, number == "admin" ? "u01" : number, "某人", "", true);
    if (loggedIn) addLogin(number);
    Window win;
    win.select(number);
    if (!typed.isEmpty()) win.edit("edtUserNo")->setText(typed);
    // Queued before the click; it is consumed only if the question is asked, so the admin rows
    // leave it unused.
    gate::queueAnswer(QMessageBox::StandardButton(answer));
    win.click("TbtnDelete");
    QStringList shown;
    for (const auto &s : gate::shown()) shown << s.text;
    QCOMPARE(shown, messages);
    if (messages.first() == "管理员不能删除!")
      QCOMPARE(int(gate::shown().first().icon), int(QMessageBox::Information));
    if (messages.first() == "真的要删除吗？") {
      QCOMPARE(int(gate::shown().first().icon), int(QMessageBox::Information));
      QCOMPARE(gate::shown().first().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
    if (messages.size() > 1) QCOMPARE(int(gate::last().icon), int(QMessageBox::Critical));
    // For "admin with blanks" number is u01, which must survive because the refusal comes from the
    // typed text.
    QCOMPARE(!stored(number).exists, deleted);
    QVERIFY(stored("admin").exists);
    if (deleted) {
      // Two rows before (admin and u01), one after, with the remaining admin row current.
      QCOMPARE(win.rows(), 1);
      QCOMPARE(win.edit("edtUserNo")->text(), QStringLiteral("admin"));
    }
  }

  // Nobody could log in any more: the last valid account may be neither
  // made not valid nor deleted; with another valid account both go through.
  void lastValidAccountIsKept_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("otherValid");
    QTest::newRow("admin made not valid, alone") << "invalidate" << false;
    QTest::newRow("admin made not valid, another valid") << "invalidate" << true;
    QTest::newRow("last valid deleted") << "delete" << false;
    QTest::newRow("valid deleted, another valid") << "delete" << true;
  }
  void lastValidAccountIsKept() {
    QFETCH(QString, action);
    QFETCH(bool, otherValid);
    TestFolder tf;
    tf.loginAdmin();
    insertUser(*ADOConn, "u01", "张三", "", true);
    insertUser(*ADOConn, "u02", "停用者", "", false);
    // The one who acts: admin when it is made not valid, else u01 (never
    // logged in, so it may be deleted).
    const QString target = action == "invalidate" ? "admin" : "u01";
    const QString other = target == "admin" ? "u01" : "admin";
    // u02 is stored not valid, so with other cleared the target is the only valid account; for
    // example, invalidating admin alone leaves no valid account and must be refused.
    if (!otherValid) ADOConn->exec("update sysuser set SFYX=0 where YHBH=?", {other});
    Window win;
    win.select(target);
    if (action == "invalidate") {
      win.click("TbtnEdit");
      win.active()->setChecked(false);
      win.click("TbtnEdit");
    } else {
      gate::queueAnswer(QMessageBox::Ok);
      win.click("TbtnDelete");
    }
    // The refusal text begins with a sentence naming the user concerned, so the expected start
    // differs by action.
    const QString refusal = action == "invalidate" ? QStringLiteral("不能将用户“admin”设为无效")
                                                   : QStringLiteral("不能删除用户“u01”");
    const bool refused = !otherValid;
    // A refusal is exactly the case where no other valid account exists.
    QCOMPARE(!gate::shown().isEmpty() && gate::last().text.startsWith(refusal), refused);
    const StoredUser u = stored(target);
    if (refused) {
      QVERIFY(gate::last().text.contains(QStringLiteral("至少要保留一个有效用户")));
      QCOMPARE(int(gate::last().icon), int(QMessageBox::Critical));
      QVERIFY(u.exists);
      QCOMPARE(u.valid.toInt(), 1);
    } else {
      QVERIFY(action == "delete" ? !u.exists : u.valid.toInt() == 0);
    }
    // In every row at least one valid account remains, whichever way the action went.
    QVERIFY(ADOConn->query("select YHBH from sysuser where SFYX=1").count() >= 1);
  }

  // A minimise box, and titles in the grid's default (left) alignment.
  void minimiseBoxAndTitles() {
    FrameSession session;
    TfrmMain &frame = session.frame;
    QWidget *w = frame.openFeature(features::Window::Users);
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(sub);
    // The subwindow has a minimise box but no maximise box.
    QVERIFY(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
    QTableView *grid = static_cast<TfrmUser *>(w)->Dbgrid;
    for (int c = 0; c < 3; ++c) {
      // TextAlignmentRole comes back as an int; only the left bit is required.
      const auto align = Qt::Alignment(grid->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
      QVERIFY(align & Qt::AlignLeft);
    }
  }

  void resetPasswordThenLogin() {
    TestFolder tf;
    tf.loginAdmin();
    insertUser(*ADOConn, "u01", "张三", "", true);
    insertUser(*ADOConn, "u02", "李四", "", true);
    changeUserPassword(*ADOConn, "u01", "forgotten");
    changeUserPassword(*ADOConn, "u02", "kept");
    Window win;
    win.select("u01");
    win.rePass()->click();
    // A single message means the reset asks no question first.
    QCOMPARE(gate::shown().size(), 1);  // no question first
    QCOMPARE(gate::last().text, QStringLiteral("密码重置成功!"));
    QCOMPARE(int(gate::last().icon), int(QMessageBox::Information));
    QVERIFY(VerifyPassword("907381", stored("u01").passwordHash));
    // Only the selected user's password is reset; u02 keeps its own.
    QVERIFY(VerifyPassword("kept", stored("u02").passwordHash));
    // After the reset the list is re-read and row 0 is current.
    QCOMPARE(win.grid()->currentIndex().row(), 0);
    QVERIFY(!logsIn("u01", "forgotten"));
    QVERIFY(logsIn("u01", "907381"));
  }

  // A write the database refuses is reported; the window keeps its state and
  // the fields as typed.
  void writeFailures_data() {
    QTest::addColumn<QString>("action");
    // The statement kind the trigger refuses; a reset writes with update, the same kind as an
    // edit.
    QTest::addColumn<QString>("refused");  // the statement kind a trigger refuses
    QTest::addColumn<QString>("message");
    QTest::newRow("insert") << "insert" << "insert" << "用户保存失败";
    QTest::newRow("edit") << "edit" << "update" << "用户保存失败";
    QTest::newRow("delete") << "delete" << "delete" << "用户删除失败";
    QTest::newRow("reset") << "reset" << "update" << "密码重置失败";
  }
  void writeFailures() {
    QFETCH(QString, action);
    QFETCH(QString, refused);
    QFETCH(QString, message);
    TestFolder tf;
    tf.loginAdmin();
    insertUser(*ADOConn, "u01", "张三", "", true);
    changeUserPassword(*ADOConn, "u01", "pw");
    // Created after the setup writes so they still pass; raise(abort) makes every such statement
    // on sysuser fail with this text, which the message must carry.
    ADOConn->exec(QString("create trigger refuse before %1 on sysuser "
                          "begin select raise(abort, 'refused by trigger'); end").arg(refused));
    Window win;
    win.select("u01");
    // Insert and edit stay in save state after a failure; delete and reset began in browse and
    // stay there.
    QString expectedEditText = "修改&E";
    if (action == "insert") {
      win.click("TbtnAdd");
      win.edit("edtUserNo")->setText("u07");
      win.edit("edtUserName")->setText("新人");
      win.click("TbtnEdit");
      expectedEditText = "保存&S";
    } else if (action == "edit") {
      win.click("TbtnEdit");
      win.edit("edtUserName")->setText("改名");
      win.click("TbtnEdit");
      expectedEditText = "保存&S";
    } else if (action == "delete") {
      gate::queueAnswer(QMessageBox::Ok);
      win.click("TbtnDelete");
    } else {
      win.rePass()->click();
    }
    QVERIFY(!gate::shown().isEmpty());
    QVERIFY2(gate::last().text.startsWith(message), qPrintable(gate::last().text));
    QVERIFY(gate::last().text.contains("refused by trigger"));
    QCOMPARE(int(gate::last().icon), int(QMessageBox::Critical));
    // No message of any step may report success, reset included.
    for (const auto &s : gate::shown()) QVERIFY(!s.text.contains(QStringLiteral("成功")));
    QCOMPARE(win.tb("TbtnEdit")->text(), expectedEditText);
    if (action == "insert") QCOMPARE(win.edit("edtUserNo")->text(), QStringLiteral("u07"));
    if (action == "edit") QCOMPARE(win.edit("edtUserName")->text(), QStringLiteral("改名"));
    const StoredUser u = stored("u01");
    QVERIFY(u.exists);
    QCOMPARE(u.name, QStringLiteral("张三"));
    QVERIFY(VerifyPassword("pw", u.passwordHash));
    QVERIFY(!stored("u07").exists);
  }

  // A read-only data folder: the save says so in Chinese, with the file and
  // the folder, before SQLite's English text.
  void saveInReadOnlyDataFolder() {
    TestFolder tf;
    tf.loginAdmin();
    Window win;
    win.click("TbtnAdd");
    win.edit("edtUserNo")->setText("u07");
    win.edit("edtUserName")->setText("新人");
    {
      // The folder is read-only only while this object lives, which covers just the save click.
      const ReadOnlyPath readOnly(tf.path("data"));
      win.click("TbtnEdit");
    }
    // The expected head names the database file and the data folder; the text must go on past it
    // with the detail of the failure.
    const QString head = QStringLiteral("用户保存失败，错误原因：无法写入数据库文件“%1”：文件夹“%2”是只读的（没有写入权限）（详细信息：")
                             .arg(tf.dbPath(), tf.path("data"));
    QVERIFY2(gate::last().text.startsWith(head), qPrintable(gate::last().text));
    QVERIFY(gate::last().text.size() > head.size());
    QCOMPARE(win.tb("TbtnEdit")->text(), QStringLiteral("保存&S"));
    QVERIFY(!stored("u07").exists);
  }

  // A failed read (the list, the duplicate check, the usage check) is shown
  // with the failure's text and closes the window.
  void readFailuresClose_data() {
    QTest::addColumn<QString>("when");
    QTest::newRow("list") << "list";
    QTest::newRow("duplicate check") << "duplicate";
    QTest::newRow("usage check") << "usage";
  }
  void readFailuresClose() {
    QFETCH(QString, when);
    TestFolder tf;
    tf.loginAdmin();
    insertUser(*ADOConn, "u01", "张三", "", true);
    // Dropping the table before the window is built makes the list read fail during construction.
    if (when == "list") ADOConn->exec("drop table sysuser");
    QPointer<TfrmUser> w = new TfrmUser;
    w->show();
    if (when == "duplicate") {
      w->findChild<QToolButton *>("TbtnAdd")->click();
      w->findChild<QLineEdit *>("edtUserNo")->setText("u08");
      w->findChild<QLineEdit *>("edtUserName")->setText("新人");
      // Renamed after the list has loaded, so only the duplicate check's read fails.
      ADOConn->exec("alter table sysuser rename to gone");
      w->findChild<QToolButton *>("TbtnEdit")->click();
    } else if (when == "usage") {
      // Row 1 is selected directly, since admin's delete would be refused before any read.
      w->Dbgrid->setCurrentIndex(w->Dbgrid->model()->index(1, 0));
      // Dropping sysLog makes the usage check fail after the question has been answered Ok.
      ADOConn->exec("drop table sysLog");
      gate::queueAnswer(QMessageBox::Ok);
      w->findChild<QToolButton *>("TbtnDelete")->click();
    }
    QVERIFY(!gate::shown().isEmpty());
    QVERIFY2(gate::last().text.startsWith(QStringLiteral("连接服务器失败，错误原因：")),
             qPrintable(gate::last().text));
    QVERIFY(gate::last().text.size() > QStringLiteral("连接服务器失败，错误原因：").size());
    // Each of these failures closes and destroys the window, so the QPointer clears.
    QTRY_VERIFY(w.isNull());
    // The table is renamed back so stored() can read the rows that must have survived.
    if (when == "duplicate") ADOConn->exec("alter table gone rename to sysuser");
    if (when != "list") QVERIFY(stored("u01").exists);
    if (when == "duplicate") QVERIFY(!stored("u08").exists);
  }

  void printShowsThePreview() {
    TestFolder tf;
    tf.loginAdmin();
    Window win;
    QString previewName;
    // Records the modal dialog's object name and closes it so that the print click can return.
    whenModal([&](QWidget *modal) {
      previewName = modal->objectName();
      modal->close();
    });
    win.click("TbtnPrint");
    QCOMPARE(previewName, QStringLiteral("GridPrintPreview"));
  }

  void printWithEmptyListDoesNothing() {
    TestFolder tf;
    tf.loginAdmin();
    ADOConn->exec("delete from sysuser");
    Window win;
    QCOMPARE(win.rows(), 0);
    QVERIFY(!win.tb("TbtnPrint")->isEnabled());
    bool modalSeen = false;
    whenModal([&](QWidget *modal) {
      modalSeen = true;
      modal->close();
    }, 300);
    // The slot is called directly because click() on the disabled print button would do nothing;
    // with an empty list no preview may open.
    win.w->TbtnPrintClick();
    // Waits so that any modal has time to open before the check.
    QTest::qWait(400);
    QVERIFY(!modalSeen);
  }

  void exportWritesTheList() {
    TestFolder tf;
    tf.loginAdmin();
    Window win;
    const QString file = tf.path("Exports/users.xls");
    // Returns the file path instead of showing a save dialog; cleared right after so later tests
    // get the normal dialog.
    SetSaveDialogAnswer([&](QFileDialog *) { return file; });
    win.click("TbtnExcel");
    SetSaveDialogAnswer({});
    QCOMPARE(gate::last().text, QStringLiteral("成功导出到.xls"));
    // A non-empty file under Exports shows the list was really written.
    QVERIFY(QFileInfo(file).size() > 0);
  }
};

// Runs every private slot of TestUser; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestUser)
#include "tst_users.moc"
