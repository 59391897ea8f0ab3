// The password change offscreen: its five checks in order, the stored hash
// and the next login, and the failures that must not pass as success.
#include "app/EditPass.h"
#include "app/Lock.h"
#include "app/kit/PubTool.h"
#include "app/SysLogin.h"
#include "app/core/PasswordHash.h"
#include "app/core/SysShare.h"
#include "app/core/UserStore.h"
#include "platform/gui/MessageGate.h"
#include "support/TestFolder.h"
#include "support/frame/FrameSession.h"
#include "support/gui/GuiTestCase.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/UndoHistory.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Reads the YHMM column of the sysuser row whose YHBH is userNo, through a connection of its own
// to the test folder's database. The check therefore sees what was written to disk, apart from the
// session's CurUserPassHash. The user number goes in as a bound parameter, which is why a number
// holding a quote (userNumberWithQuote) needs no escaping here.
QString storedCipher(const TestFolder &tf, const QString &userNo) {
  db::Connection c;
  c.open({tf.dbPath(), SystemInfo.DBPassword});
  return c.query("select YHMM from sysuser where YHBH=?", {userNo}).value(0, "YHMM").toString();
}

// Whether the user's stored hash is that of the password.
bool storedPasswordIs(const TestFolder &tf, const QString &userNo, const QString &password) {
  // Goes through VerifyPassword instead of comparing strings, because YHMM holds a hash of the
  // password and not its text.
  return VerifyPassword(password, storedCipher(tf, userNo));
}

// Typed key by key, as the user does.
void fill(TfrmEditPass &dlg, const QString &oldPass, const QString &newPass, const QString &confirm) {
  // Each pair names a dialog field and the text for it. Every field is cleared before typing so
  // that text left from an earlier fill does not end up in front of the new text.
  const std::pair<const char *, QString> typed[] = {
      {"edtOldPass", oldPass}, {"edtNewPass", newPass}, {"edtConfirmPass", confirm}};
  for (const auto &[name, text] : typed) {
    auto *field = dlg.findChild<QLineEdit *>(name);
    field->setText(QString());
    typeText(field, text);
  }
}

// What the three password fields hold, and what undoing each one's history
// would bring back.
QStringList passwordFields(TfrmEditPass &dlg) {
  // Gives six strings, two for each field in dialog order: the field's text, then the texts that
  // undoing would bring back, joined by '|'. Six empty strings mean that neither a field nor its
  // undo history still holds anything typed.
  QStringList texts;
  for (const char *name : {"edtOldPass", "edtNewPass", "edtConfirmPass"}) {
    auto *field = dlg.findChild<QLineEdit *>(name);
    texts << field->text();
    texts << textsUndoBringsBack(field).join('|');
  }
  return texts;
}

} // namespace

// Each test builds its own TestFolder and logs in as admin, so stored passwords never carry over
// between tests. The gate's test mode is set once, and each message is then read back through
// gate::shown() and gate::last().
class TestEditPass : public GuiTestCase {
  Q_OBJECT
private slots:
  void initTestCase() { gate::setTestMode(true); }

  void checksInOrder_data() {
    QTest::addColumn<QString>("oldPass");
    QTest::addColumn<QString>("newPass");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("focus");  // where the focus goes; empty: stays
    // The icons are kept as plain ints because the column is declared int, and QFETCH must read it
    // back as the same type.
    const int info = QMessageBox::Information, error = QMessageBox::Critical;
    // Each row also breaks every later check, so only the first may speak.
    QTest::newRow("old empty") << " " << "" << "x" << "旧密码不允许为空，请输入!" << info << "edtOldPass";
    // Differs from the admin password only in its last digit.
    QTest::newRow("old wrong") << "907380" << "" << "" << "旧密码不正确!" << error << "";
    // Has a letter O where the password has the digit 0, so a look-alike old password must still
    // be refused before the new fields are looked at.
    QTest::newRow("old other case") << "9O7381" << "a" << "b" << "旧密码不正确!" << error << "";
    // The old password surrounded by blanks passes the old-password check, and a new password of
    // blanks only counts as empty.
    QTest::newRow("new empty") << " 907381 " << "  " << "" << "新密码不允许为空，请输入!" << info << "edtNewPass";
    QTest::newRow("confirm empty") << "907381" << "abc" << "" << "确认新密码不允许为空，请输入!" << info << "edtConfirmPass";
    QTest::newRow("mismatch") << "907381" << "abc" << "abd" << "确认新密码与新密码不一致!" << error << "";
  }
  void checksInOrder() {
    QFETCH(QString, oldPass);
    QFETCH(QString, newPass);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(QString, focus);
    TestFolder tf;
    tf.loginAdmin();
    const QString before = storedCipher(tf, "admin");
    TfrmEditPass dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    fill(dlg, oldPass, newPass, confirm);
    // The focus sits on the button when it is clicked; a check that moves it
    // says so, one that leaves it leaves it there.
    auto ok = dlg.findChild<QPushButton *>("btnOK");
    // click() does not move the focus by itself, so the focus is put on the button first. An empty
    // focus column then means btnOK still holds it.
    ok->setFocus();
    ok->click();
    // Exactly one message: once a check fails, the later checks must not add boxes of their own.
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().caption, QStringLiteral("提示"));
    QCOMPARE(gate::last().text, message);
    QCOMPARE(int(gate::last().icon), icon);
    QCOMPARE(dlg.focusWidget()->objectName(), focus.isEmpty() ? QStringLiteral("btnOK") : focus);
    QVERIFY(dlg.isVisible());
    QCOMPARE(storedCipher(tf, "admin"), before);
    // The session's hash still accepts the old password, so a refused change leaves the current
    // login as it was.
    QVERIFY(VerifyPassword(QStringLiteral("907381"), CurUserPassHash));
    // Nothing typed stays in the window: every check starts from empty fields.
    QCOMPARE(passwordFields(dlg), QStringList(6, QString()));
  }

  void changeWorksAtTheNextLoginAndLock() {
    TestFolder tf;
    tf.loginAdmin();
    TfrmEditPass dlg;
    dlg.show();
    fill(dlg, "907381", "  新密码ab ", "新密码ab  ");
    dlg.findChild<QPushButton *>("btnOK")->click();
    QCOMPARE(gate::last().text, QStringLiteral("密码修改成功!"));
    QCOMPARE(int(gate::last().icon), int(QMessageBox::Information));
    // Success closes the dialog as Accepted, unlike the failures test, where it closes as
    // Rejected.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(passwordFields(dlg), QStringList(6, QString()));
    // The session hash is updated as well as the stored one.
    QVERIFY(VerifyPassword(QStringLiteral("新密码ab"), CurUserPassHash));
    QVERIFY(storedPasswordIs(tf, "admin", "新密码ab"));

    // The lock screen now wants the new password.
    TfrmLock lock;
    lock.show();
    lock.findChild<QLineEdit *>("edtPass")->setText("907381");
    lock.findChild<QPushButton *>("btnLogin")->click();
    // The old password is refused by the lock screen, which stays up.
    QVERIFY(lock.isVisible());
    lock.findChild<QLineEdit *>("edtPass")->setText("新密码ab");
    lock.findChild<QPushButton *>("btnLogin")->click();
    QVERIFY(!lock.isVisible());

    // A fresh login agrees with the lock screen: only the new password works.
    QVERIFY(!logsIn("admin", "907381"));
    QVERIFY(logsIn("admin", "新密码ab"));
  }

  void sameAsOldIsAllowed() {
    TestFolder tf;
    tf.loginAdmin();
    TfrmEditPass dlg;
    // The dialog is never shown; clicking OK still runs every check. A new password equal to the
    // old one is not refused.
    fill(dlg, "907381", "907381", "907381");
    dlg.findChild<QPushButton *>("btnOK")->click();
    QCOMPARE(gate::last().text, QStringLiteral("密码修改成功!"));
    QVERIFY(storedPasswordIs(tf, "admin", "907381"));
  }

  void userNumberWithQuote() {
    TestFolder tf;
    tf.loginAdmin();
    insertUser(*ADOConn, "o'k", "O'Brien", "", true);
    // Makes the quoted user the session's user, with a session hash made from InitialPassword. The
    // old-password check then runs against that hash, with 907381 typed as the old password.
    CurUserNo = "o'k";
    CurUserPassHash = HashPassword(InitialPassword);
    TfrmEditPass dlg;
    fill(dlg, "907381", "pw'1", "pw'1");
    dlg.findChild<QPushButton *>("btnOK")->click();
    QCOMPARE(gate::last().text, QStringLiteral("密码修改成功!"));
    QVERIFY(storedPasswordIs(tf, "o'k", "pw'1"));
    // The admin row keeps its password, so the update reached the quoted user's row only.
    QVERIFY(storedPasswordIs(tf, "admin", "907381"));
  }

  // A change that cannot be stored says so, keeps the old password in force
  // and closes the dialog.
  void failures_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    // CurUserNo is set to a number with no sysuser row, so the update has nothing to change.
    QTest::newRow("no such user") << "ghost" << "密码修改失败!" << int(QMessageBox::Information);
    // The trigger aborts every update on sysuser, so the database itself refuses the write.
    QTest::newRow("update refused") << "trigger" << "密码修改失败!" << int(QMessageBox::Information);
    // The connection path points to a missing file. The test expects a different message and a
    // Critical icon for this case, apart from the two refusals.
    QTest::newRow("no database") << "nodb" << "数据库出现意外错误!" << int(QMessageBox::Critical);
  }
  void failures() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(int, icon);
    TestFolder tf;
    tf.loginAdmin();
    const QString before = storedCipher(tf, "admin");
    if (fault == "ghost") CurUserNo = "ghost";
    if (fault == "trigger")
      ADOConn->exec("create trigger refuse before update on sysuser "
                    "begin select raise(abort, 'refused'); end");
    if (fault == "nodb") ConnStr.path = tf.path("data/missing.db");
    TfrmEditPass dlg;
    dlg.show();
    fill(dlg, "907381", "changed", "changed");
    dlg.findChild<QPushButton *>("btnOK")->click();
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, message);
    QCOMPARE(int(gate::last().icon), icon);
    // Every failure closes the dialog as Rejected, yet leaves the fields and their undo history
    // empty.
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(passwordFields(dlg), QStringList(6, QString()));
    // Neither the session's hash nor the stored hash changes when the write fails.
    QVERIFY(VerifyPassword(QStringLiteral("907381"), CurUserPassHash));
    QCOMPARE(storedCipher(tf, "admin"), before);
  }

  void enterMovesToTheNextField() {
    TestFolder tf;
    tf.loginAdmin();
    TfrmEditPass dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    auto oldPass = dlg.findChild<QLineEdit *>("edtOldPass");
    oldPass->setFocus();
    oldPass->setText("907381");
    // Return moves the focus from the old to the new field; Enter (the keypad key) does the same
    // from the new to the confirmation field.
    QTest::keyClick(oldPass, Qt::Key_Return);
    QCOMPARE(dlg.focusWidget()->objectName(), QStringLiteral("edtNewPass"));
    QTest::keyClick(dlg.focusWidget(), Qt::Key_Enter);
    QCOMPARE(dlg.focusWidget()->objectName(), QStringLiteral("edtConfirmPass"));
    // Enter never pressed the OK button on the way.
    QVERIFY(gate::shown().isEmpty());
    // No message and a dialog still open show that neither key pressed the default button.
    QVERIFY(dlg.isVisible());
  }

  void cancelChangesNothing() {
    TestFolder tf;
    tf.loginAdmin();
    const QString before = storedCipher(tf, "admin");
    TfrmEditPass dlg;
    dlg.show();
    fill(dlg, "907381", "x", "x");
    // Cancel shows no message and closes the dialog. Both the stored hash and the session hash
    // keep the old password.
    dlg.findChild<QPushButton *>("btnCancel")->click();
    QVERIFY(!dlg.isVisible());
    QVERIFY(gate::shown().isEmpty());
    QCOMPARE(storedCipher(tf, "admin"), before);
    QVERIFY(VerifyPassword(QStringLiteral("907381"), CurUserPassHash));
  }
};

QTEST_MAIN(TestEditPass)
#include "tst_passwordchange.moc"
