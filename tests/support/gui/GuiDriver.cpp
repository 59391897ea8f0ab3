/*
 * Drives widgets the way a user would: characters typed through an input method, keys with Shift,
 * a click on one part of a picker, wheel turns, and acting on a modal window. whenModal polls from
 * the event loop, so it has to be armed before the exec() it waits for. typeIntoPicker clicks
 * first, then hands the typing to typeAsOnAKeyboard.
 */
#include "support/gui/GuiDriver.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QtTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <memory>

void typeText(QWidget *w, const QString &text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}

// The timer is shared by the lambda and deletes itself in one of two cases: it finds a visible
// modal, or timeoutMs runs out, in which case action never runs.
void whenModal(std::function<void(QWidget *)> action, int timeoutMs) {
  auto timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, action, timeoutMs] {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
      // The timer is stopped before action runs, because action may start a nested event loop in
      // which the timer would fire again.
      timer->stop();
      timer->deleteLater();
      action(modal);
    } else if (clock->elapsed() > timeoutMs) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

void clickButton(QWidget *w, const char *name) {
  if (auto b = w->findChild<QAbstractButton *>(name)) b->click();
}

void typeAsOnAKeyboard(QWidget *w, const QString &text) {
  // The characters a US keyboard types with Shift held.
  static const QString shifted = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
  for (const QChar ch : text) {
    const bool shift = shifted.contains(ch) || ch.isUpper();
    if (shift) QTest::keyPress(w, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(w, ch.toLatin1(), shift ? Qt::ShiftModifier : Qt::NoModifier);
    if (shift) QTest::keyRelease(w, Qt::Key_Shift);
  }
}

bool typeIntoPicker(QDateTimeEdit *picker, int part, const QString &text) {
  auto *field = picker->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
  if (!field) return false;
  // The caret position inside the part: its second character.
  const QString shown = field->text();
  int position = -1;
  // Counts runs of digits. For "2026-12-12" with part 1, run 1 starts at i=5, so position is 6,
  // the caret after the month's first digit.
  for (int i = 0, run = -1; i < shown.size() && position < 0; ++i) {
    if (shown.at(i).isDigit() && (i == 0 || !shown.at(i - 1).isDigit())) ++run;
    if (run == part) position = i + 1;
  }
  if (position < 0) return false;
  // Scans the middle row from the left for the first x whose caret position matches. If none
  // matches, the part is not visible and the function returns false.
  QPoint at(-1, field->height() / 2);
  for (int x = 0; x < field->width() && at.x() < 0; ++x)
    if (field->cursorPositionAt(QPoint(x, at.y())) == position) at.setX(x);
  if (at.x() < 0) return false;
  QTest::mouseClick(field, Qt::LeftButton, {}, at);
  if (!QTest::qWaitFor([picker] { return picker->hasFocus(); })) return false;
  QTest::qWait(20);  // the click's part selected
  typeAsOnAKeyboard(QApplication::focusWidget(), text);
  return true;
}

bool turnWheel(QWidget *w, QPoint at, int notches) {
  QWidget *window = w->window();
  const QPoint inWindow = w->mapTo(window, at);
  QWidget *under = window->childAt(inWindow);
  // Over an area that no child covers, the window itself takes the event.
  if (!under) under = window;
  if (under != w && !w->isAncestorOf(under)) return false;
  const QPoint local = under->mapFrom(window, inWindow);
  // A delta of 120 is one notch, so notches=-2 gives a vertical delta of -240.
  QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // As QTest sends its keys: sendEvent() would mark the event as the
  // program's own, and Qt passes those on to no other widget.
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  QApplication::instance()->notify(under, &wheel);
  return true;
}
