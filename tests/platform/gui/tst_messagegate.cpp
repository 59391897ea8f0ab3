/*
 * Tests the message gate, which in test mode records each message box instead of showing it and
 * answers it from a queue of answers. When the queue is empty it gives a fixed answer per button
 * set, and Ok when there are no buttons. init turns test mode on and clears the records and the
 * queue before each test. The last test turns test mode off to run a real QMessageBox, clicks it
 * from a timer, and then restores test mode.
 */
#include "platform/gui/MessageGate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QtTest>

// Declaring the metatypes lets QTest::addColumn and QFETCH carry these enum and flag types.
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestMessageGate : public QObject {
  Q_OBJECT

private slots:
  void init() {
    gate::setTestMode(true);
    gate::clear();
  }

  void unansweredBoxGetsItsFirstButton_data() {
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("ok") << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Ok;
    QTest::newRow("ok cancel") << (QMessageBox::Ok | QMessageBox::Cancel) << QMessageBox::Ok;
    QTest::newRow("yes no") << (QMessageBox::Yes | QMessageBox::No) << QMessageBox::Yes;
    QTest::newRow("retry cancel") << (QMessageBox::Retry | QMessageBox::Cancel) << QMessageBox::Retry;
    // An empty button set is still answered with Ok.
    QTest::newRow("no buttons") << QMessageBox::StandardButtons() << QMessageBox::Ok;
  }
  void unansweredBoxGetsItsFirstButton() {
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QMessageBox::StandardButton, answer);
    QCOMPARE(gate::show(nullptr, QStringLiteral("提示"), QStringLiteral("文本"),
                        QMessageBox::Question, buttons),
             answer);
  }

  void recordsAndAnswersInOrder() {
    // Before any box is shown, last() gives an empty record with no text and no buttons.
    QCOMPARE(gate::last().text, QString());
    QCOMPARE(gate::last().buttons, QMessageBox::StandardButtons());
    // Queued answers are used one per shown box in queue order, here Cancel first and then No.
    gate::queueAnswer(QMessageBox::Cancel);
    gate::queueAnswer(QMessageBox::No);
    QCOMPARE(gate::show(nullptr, QStringLiteral("提示"), QStringLiteral("一"), QMessageBox::Information,
                        QMessageBox::Ok | QMessageBox::Cancel),
             QMessageBox::Cancel);
    QCOMPARE(gate::show(nullptr, QStringLiteral("确认"), QStringLiteral("二"), QMessageBox::Question,
                        QMessageBox::Yes | QMessageBox::No),
             QMessageBox::No);
    // Queue used up: back to the first button.
    QCOMPARE(gate::show(nullptr, QStringLiteral("提示"), QStringLiteral("三"), QMessageBox::Critical),
             QMessageBox::Ok);

    // Every box, whether answered from the queue or not, is kept in shown() in the order it was
    // shown.
    QCOMPARE(gate::shown().size(), 3);
    const gate::Shown second = gate::shown().at(1);
    QCOMPARE(second.caption, QStringLiteral("确认"));
    QCOMPARE(second.text, QStringLiteral("二"));
    QCOMPARE(second.icon, QMessageBox::Question);
    QCOMPARE(second.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(gate::last().text, QStringLiteral("三"));
    QCOMPARE(gate::last().icon, QMessageBox::Critical);

    gate::queueAnswer(QMessageBox::No);
    // clear drops the pending No as well, so the next box gets Yes, its first button.
    gate::clear();
    QVERIFY(gate::shown().isEmpty());
    QCOMPARE(gate::show(nullptr, QString(), QString(), QMessageBox::Question,
                        QMessageBox::Yes | QMessageBox::No),
             QMessageBox::Yes);
  }

  void realBoxShowsAndReturnsTheClickedButton() {
    gate::setTestMode(false);
    QWidget owner;
    owner.show();
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget *parent = nullptr;
    bool seen = false;
    // The timer fires while gate::show runs the real box's modal loop, so activeModalWidget finds
    // it. Without a box, seen stays false and the test fails below.
    QTimer::singleShot(50, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) return;
      seen = true;
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      parent = box->parentWidget();
      box->button(QMessageBox::Cancel)->click();
    });
    const auto answer = gate::show(&owner, QStringLiteral("提示"), QStringLiteral("确定删除吗？"),
                                   QMessageBox::Information, QMessageBox::Ok | QMessageBox::Cancel);
    // Test mode is restored before the checks because a failing check leaves the function at once.
    gate::setTestMode(true);
    QVERIFY(seen);
    QCOMPARE(answer, QMessageBox::Cancel);
    QCOMPARE(title, QStringLiteral("提示"));
    QCOMPARE(text, QStringLiteral("确定删除吗？"));
    QCOMPARE(icon, QMessageBox::Information);
    // The real box must be parented to the widget passed to gate::show.
    QCOMPARE(parent, &owner);
    QVERIFY(gate::shown().isEmpty());  // a real box is not recorded
  }
};

QTEST_MAIN(TestMessageGate)
#include "tst_messagegate.moc"
