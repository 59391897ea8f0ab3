// The content-password dialog: its checks in order, the confirmed password,
// the close box, and Enter moving on through the fields.
#include "platform/gui/MessageGate.h"
#include "support/gui/GuiDriver.h"
#include "transcript/cipher/JMS.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// Each test builds its own TfrmJMS. Messages are collected by gate, which is put in test mode once
// for the whole run and cleared before every test, so gate::shown() holds only the current test's
// messages.
class TstJMS : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { gate::setTestMode(true); }
  void init() { gate::clear(); }

  void looksAsExpected() {
    TfrmJMS dlg;
    dlg.setPrompt("请输入6位(英文+数字)加密密码。");
    QCOMPARE(dlg.windowTitle(), QString("内容加(解)密"));
    // The window size is pinned exactly at 399 by 294, so any change to the form's layout fails
    // this test.
    QCOMPARE(dlg.size(), QSize(399, 294));
    QCOMPARE(child<QLabel>(&dlg, "Label1")->text(), QString("请输入6位(英文+数字)加密密码。"));
    QCOMPARE(child<QLineEdit>(&dlg, "edtPass1")->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QLineEdit>(&dlg, "edtPass")->echoMode(), QLineEdit::Password);
    QVERIFY(dlg.Password.isEmpty());
  }

  void checks_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("focus");
    // The rows follow the dialog's check order. The first field, blanks only, counts as empty and
    // is reported before the confirmation is looked at. A missing entry gets an Information box,
    // while a mismatch gets a Critical box, and focus is sent back to the field named in the row.
    QTest::newRow("password empty") << "  " << "abc" << "密码不允许为空，请输入!" << int(QMessageBox::Information)
                                    << "edtPass1";
    QTest::newRow("confirmation empty") << "abc" << " " << "确认密码不允许为空，请输入!"
                                        << int(QMessageBox::Information) << "edtPass";
    QTest::newRow("different") << "abc" << "abd" << "两个密码不一样，请重新输入"
                               << int(QMessageBox::Critical) << "edtPass1";
  }
  void checks() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(QString, focus);
    TfrmJMS dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    child<QLineEdit>(&dlg, "edtPass1")->setText(first);
    child<QLineEdit>(&dlg, "edtPass")->setText(second);
    // btnQuit runs the checks. Each row breaks exactly one of them, so exactly one message is
    // expected.
    clickButton(&dlg, "btnQuit");
    QCOMPARE(gate::shown().size(), 1);
    QCOMPARE(gate::last().text, message);
    QCOMPARE(int(gate::last().icon), icon);
    QCOMPARE(gate::last().caption, QString("提示"));
    QVERIFY(dlg.isVisible());  // the dialog stays
    QVERIFY(dlg.Password.isEmpty());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
  }

  void confirmedPasswordIsTrimmed() {
    TfrmJMS dlg;
    // exec() blocks, so the fields are filled and the button is clicked from whenModal once the
    // dialog is running modally.
    whenModal([](QWidget *w) {
      child<QLineEdit>(w, "edtPass1")->setText(" ab 12 ");
      child<QLineEdit>(w, "edtPass")->setText("ab 12");
      clickButton(w, "btnQuit");
    });
    // " ab 12 " matches "ab 12" once its ends are trimmed, while its inner blank is kept. The
    // trimmed text becomes Password with no message.
    dlg.exec();
    QCOMPARE(dlg.Password, QString("ab 12"));
    QVERIFY(gate::shown().isEmpty());
  }

  void closeBoxLeavesPasswordEmpty() {
    TfrmJMS dlg;
    whenModal([](QWidget *w) {
      child<QLineEdit>(w, "edtPass1")->setText("abc");
      child<QLineEdit>(w, "edtPass")->setText("abc");
      // Closing the window skips the checks: the fields match, yet Password stays empty and no
      // message appears.
      w->close();
    });
    dlg.exec();
    QVERIFY(dlg.Password.isEmpty());
    QVERIFY(gate::shown().isEmpty());
  }

  void enterMovesToTheNextField() {
    TfrmJMS dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    child<QLineEdit>(&dlg, "edtPass1")->setFocus();
    // Return in the first field only moves focus to the confirmation. It neither accepts the
    // dialog nor sets Password.
    QTest::keyClick(child<QLineEdit>(&dlg, "edtPass1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&dlg, "edtPass"));
    QVERIFY(dlg.Password.isEmpty());
  }
};

QTEST_MAIN(TstJMS)
#include "tst_contentpassword.moc"
