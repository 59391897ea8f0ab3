// The lock screen offscreen: the password it wants, its close question, the
// quit button with and without an open transcript editor, and the child
// windows it minimises and restores.
#include "app/kit/AppLife.h"
#include "app/Lock.h"
#include "app/Main.h"
#include "app/Register.h"
#include "app/SysLogin.h"
#include "app/core/PasswordHash.h"
#include "app/core/SysShare.h"
#include "platform/gui/MessageGate.h"
#include "support/frame/FrameSession.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/UndoHistory.h"
#include "support/gui/GuiTestCase.h"
#include "support/TestFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

// Each private slot runs as one Qt test, and a slot ending in _data feeds its rows to the slot of
// the same name. Almost every test builds its own TestFolder and calls loginAdmin before it
// creates a lock screen. The message gate records what the lock screen asks, and the tests read
// that back.
class TestLock : public GuiTestCase {
  Q_OBJECT

  // An editor that answers its close question with keep; counts the questions.
  int m_editorAsked = 0;
  // Sets the counter back to zero first, so each test counts only its own close questions. The
  // first two hooks always return true and the fourth is left empty. Only the third hook counts
  // the question and returns the answer the test chose.
  void openEditor(bool userLetsItClose) {
    m_editorAsked = 0;
    applife::setEditorHooks({[] { return true; }, [] { return true; },
                             [this, userLetsItClose] {
                               ++m_editorAsked;
                               return userLetsItClose;
                             },
                             {}});
  }

  // Typed key by key, as the user does, then the unlock button.
  static void typeAndLogin(TfrmLock &lock, const QString &typed) {
    auto *pass = lock.findChild<QLineEdit *>("edtPass");
    pass->setFocus();
    // Typing key by key fills the edit's undo history the way a user would. The check after it
    // proves every character arrived before the button is clicked.
    typeText(pass, typed);
    QCOMPARE(pass->text(), typed);
    // Clicks the button rather than pressing Enter, because Enter on the password field only moves
    // focus (see enterOnThePasswordMovesOnWithoutUnlocking).
    lock.findChild<QPushButton *>("btnLogin")->click();
  }

private slots:
  // Runs once before all tests. It puts the message gate in test mode, so the tests can read its
  // messages through gate::shown and gate::last and feed it answers with gate::queueAnswer.
  void initTestCase() { gate::setTestMode(true); }

  void showsWhoMayUnlock() {
    TestFolder tf;
    tf.loginAdmin();
    TfrmLock lock;
    QCOMPARE(lock.windowTitle(), QStringLiteral("计算机系统已被锁定"));
    QCOMPARE(lock.findChild<QLabel *>("lblUser")->text(),
             QStringLiteral("本系统只能由 [  admin \\ 系统管理员 ] 解除锁定"));
    lock.show();
    auto userNo = lock.findChild<QLineEdit *>("edtUserNo");
    QCOMPARE(userNo->text(), QStringLiteral("admin"));
    QVERIFY(!userNo->isEnabled());
    // Across these tests LockState is -1 while the screen is locked and 0 once it has been
    // unlocked.
    QCOMPARE(LockState, -1);
  }

  void password_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("unlocks");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    // The icon column holds an int. Rows that unlock expect no message, so they carry an empty
    // text and 0.
    const int info = QMessageBox::Information, error = QMessageBox::Critical;
    QTest::newRow("empty") << "" << false << "密码不允许为空，请输入!" << info;
    QTest::newRow("blanks only") << "   " << false << "密码不允许为空，请输入!" << info;
    QTest::newRow("wrong") << "Pa55word" << false << "密码不正确" << error;
    // Only the letter case differs from the right password, so the check is case-sensitive.
    QTest::newRow("other case") << "pa55Word" << false << "密码不正确" << error;
    QTest::newRow("right") << "Pa55Word" << true << "" << 0;
    // This row unlocks and "blanks only" counts as empty, so blanks around the typed text are
    // dropped before the check.
    QTest::newRow("right with blanks") << "  Pa55Word " << true << "" << 0;
  }
  void password() {
    QFETCH(QString, typed);
    QFETCH(bool, unlocks);
    QFETCH(QString, message);
    QFETCH(int, icon);
    TestFolder tf;
    tf.loginAdmin();
    // Replaces the stored hash after loginAdmin, so that "Pa55Word" is the right password for
    // these rows.
    CurUserPassHash = HashPassword("Pa55Word");
    TfrmLock lock;
    lock.show();
    typeAndLogin(lock, typed);
    if (unlocks) {
      QVERIFY(gate::shown().isEmpty());
      QCOMPARE(lock.result(), int(QDialog::Accepted));
      QVERIFY(!lock.isVisible());
      QCOMPARE(LockState, 0);
    } else {
      // A failed try shows exactly one message. The window stays up and LockState stays -1.
      QCOMPARE(gate::shown().size(), 1);
      QCOMPARE(gate::last().caption, QStringLiteral("提示"));
      QCOMPARE(gate::last().text, message);
      QCOMPARE(int(gate::last().icon), icon);
      QVERIFY(lock.isVisible());
      QCOMPARE(LockState, -1);
    }
    // Right or wrong, the typed password is gone from the window, also from
    // what an undo would bring back.
    auto *pass = lock.findChild<QLineEdit *>("edtPass");
    QCOMPARE(pass->text(), QString());
    QCOMPARE(textsUndoBringsBack(pass), QStringList());
    QVERIFY(!applife::terminated());
  }

  void enterOnThePasswordMovesOnWithoutUnlocking() {
    TestFolder tf;
    tf.loginAdmin();
    TfrmLock lock;
    lock.show();
    // The lock must be the active window, or the key clicks below do not reach the focused widget.
    QApplication::setActiveWindow(&lock);
    auto pass = lock.findChild<QLineEdit *>("edtPass");
    pass->setFocus();
    pass->setText("907381");
    // Return in the password field moves focus to btnLogin and does not submit.
    QTest::keyClick(pass, Qt::Key_Return);
    QCOMPARE(lock.focusWidget()->objectName(), QStringLiteral("btnLogin"));
    QVERIFY(lock.isVisible());
    // Enter on the focused button presses it.
    QTest::keyClick(lock.focusWidget(), Qt::Key_Return);
    QVERIFY(!lock.isVisible());
    QCOMPARE(LockState, 0);
  }

  void wrongThenRightUnlocksWithoutLimit() {
    TestFolder tf;
    tf.loginAdmin();
    TfrmLock lock;
    lock.show();
    // Five wrong tries give five messages and no lockout. The right password still unlocks on the
    // sixth try.
    for (int i = 0; i < 5; ++i) typeAndLogin(lock, "x");
    QCOMPARE(gate::shown().size(), 5);
    typeAndLogin(lock, "907381");
    QCOMPARE(LockState, 0);
    QVERIFY(!lock.isVisible());
  }

  void closeQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ends");
    QTest::newRow("Cancel stays locked") << int(QMessageBox::Cancel) << false;
    QTest::newRow("OK ends the program") << int(QMessageBox::Ok) << true;
  }
  void closeQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, ends);
    TestFolder tf;
    tf.loginAdmin();
    TfrmLock lock;
    lock.show();
    // The queued answer is used by the question that close() raises.
    gate::queueAnswer(QMessageBox::StandardButton(answer));
    lock.close();
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, QStringLiteral("您确定要退出本系统吗？"));
    QCOMPARE(int(gate::last().icon), int(QMessageBox::Information));
    QCOMPARE(gate::last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(applife::terminated(), ends);
    QCOMPARE(lock.isVisible(), !ends);
    // LockState stays -1 even when OK ends the program.
    QCOMPARE(LockState, -1);
  }

  void escapeAsksTheSameQuestion() {
    TestFolder tf;
    tf.loginAdmin();
    TfrmLock lock;
    lock.show();
    gate::queueAnswer(QMessageBox::Cancel);
    // Escape goes down the same path as closing the window.
    QTest::keyClick(&lock, Qt::Key_Escape);
    QCOMPARE(gate::last().text, QStringLiteral("您确定要退出本系统吗？"));
    QVERIFY(lock.isVisible());
  }

  void closingAfterUnlockAsksNothing() {
    TestFolder tf;
    tf.loginAdmin();
    TfrmLock lock;
    lock.show();
    typeAndLogin(lock, "907381");
    // Shows the window again after unlocking. Closing it then ends nothing and asks nothing.
    lock.show();
    lock.close();
    QVERIFY(gate::shown().isEmpty());
    QVERIFY(!applife::terminated());
  }

  void quitWithoutEditorEndsAtOnce() {
    TestFolder tf;
    tf.loginAdmin();
    TfrmLock lock;
    lock.show();
    lock.findChild<QPushButton *>("btnQuit")->click();
    QVERIFY(applife::terminated());
    // Neither the close question nor an editor question is asked here.
    QVERIFY(gate::shown().isEmpty());  // neither exit question is asked
  }

  void quitAsksAnOpenEditor_data() {
    QTest::addColumn<bool>("byCloseQuestion");
    QTest::addColumn<bool>("editorCloses");
    QTest::newRow("quit, editor closes") << false << true;
    QTest::newRow("quit, editor kept") << false << false;
    QTest::newRow("close question OK, editor closes") << true << true;
    QTest::newRow("close question OK, editor kept") << true << false;
  }
  void quitAsksAnOpenEditor() {
    QFETCH(bool, byCloseQuestion);
    QFETCH(bool, editorCloses);
    TestFolder tf;
    tf.loginAdmin();
    // The editor hooks must be in place before the quit or close path runs.
    openEditor(editorCloses);
    TfrmLock lock;
    lock.show();
    if (byCloseQuestion) {
      gate::queueAnswer(QMessageBox::Ok);
      lock.close();
    } else {
      lock.findChild<QPushButton *>("btnQuit")->click();
    }
    // Both the quit button and the close question with OK ask the editor exactly once. The program
    // ends only if the editor lets itself close.
    QCOMPARE(m_editorAsked, 1);
    QCOMPARE(applife::terminated(), editorCloses);
    // Kept editor: the program runs on and the screen stays locked.
    QCOMPARE(lock.isVisible(), !editorCloses);
    QCOMPARE(LockState, -1);
  }

  void minimisesChildrenAndRestoresTheActiveOne() {
    TestFolder tf;
    tf.loginAdmin();
    QMdiArea area;
    area.resize(800, 600);
    // Three child windows are created and the middle one is made active, so the test can tell the
    // restored window from the others.
    QMdiSubWindow *subs[3];
    for (auto &s : subs) {
      s = area.addSubWindow(new QWidget);
      s->resize(200, 150);
    }
    area.show();
    for (auto s : subs) s->show();
    area.setActiveSubWindow(subs[1]);
    QCOMPARE(area.currentSubWindow(), subs[1]);

    // The lock gets the MDI area as its parent, so it reaches these child windows.
    TfrmLock lock(&area);
    bool allMinimised = false;
    // The callback runs while the lock is modal. It checks the minimised state at that moment,
    // before it unlocks, and ignores any dialog that is not a TfrmLock.
    whenModal([&](QWidget *w) {
      allMinimised = std::all_of(std::begin(subs), std::end(subs),
                                 [](QMdiSubWindow *s) { return s->isMinimized(); });
      auto dlg = qobject_cast<TfrmLock *>(w);
      if (!dlg) return;
      dlg->findChild<QLineEdit *>("edtPass")->setText("907381");
      dlg->findChild<QPushButton *>("btnLogin")->click();
    });
    // exec returns only after the login click inside the callback.
    QCOMPARE(lock.exec(), int(QDialog::Accepted));
    QVERIFY(allMinimised);
    // Only the window that was active before locking is restored. The other two stay minimised.
    QVERIFY(!subs[1]->isMinimized());
    QVERIFY(subs[0]->isMinimized());
    QVERIFY(subs[2]->isMinimized());
  }

  // The frame's lock command: the registered screen minimises the frame's
  // child windows and, once unlocked, the active one is back in normal size.
  void fromTheFrame() {
    FrameSession session;
    TfrmMain &frame = session.frame;
    QMdiSubWindow *subs[2];
    for (auto &s : subs) {
      s = frame.mdiArea()->addSubWindow(new QWidget);
      s->resize(200, 150);
      s->show();
    }
    // The first child is active, so it is the only one expected back in normal size after
    // unlocking.
    frame.mdiArea()->setActiveSubWindow(subs[0]);
    QString title;
    bool minimised = false;
    whenModal([&](QWidget *w) {
      title = w->windowTitle();
      minimised = subs[0]->isMinimized() && subs[1]->isMinimized();
      w->findChild<QLineEdit *>("edtPass")->setText("907381");
      w->findChild<QPushButton *>("btnLogin")->click();
    });
    // Opens the registered lock screen modally. The callback above records its title and the
    // minimised state, then unlocks.
    frame.tbLockClick();
    QCOMPARE(title, QStringLiteral("计算机系统已被锁定"));
    QVERIFY(minimised);
    QVERIFY(!subs[0]->isMinimized());
    QVERIFY(subs[1]->isMinimized());
    QVERIFY(!applife::terminated());
  }
};

// Builds the main function, which creates the application and runs every test slot in order.
QTEST_MAIN(TestLock)
#include "tst_lock.moc"
