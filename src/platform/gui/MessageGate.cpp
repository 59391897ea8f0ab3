#include "platform/gui/MessageGate.h"

#include <QApplication>
#include <QEventLoop>
#include <QQueue>
#include <QTimer>
#include <QWidget>

namespace gate {
namespace {

struct State {
  bool testMode = false;
  QQueue<QMessageBox::StandardButton> answers;
  QList<Shown> shown;
  int answerDelay = 0;
};

State &state() {
  static State s;
  return s;
}

// The leftmost button of a standard set: the lowest flag (Ok before Cancel,
// Yes before No, Retry before Cancel).
QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons) {
  const uint bits = static_cast<uint>(buttons.toInt());
  for (uint bit = QMessageBox::FirstButton; bit != 0 && bit <= QMessageBox::LastButton; bit <<= 1)
    if (bits & bit) return static_cast<QMessageBox::StandardButton>(bit);
  return QMessageBox::Ok;
}

} // namespace

QMessageBox::StandardButton show(QWidget *parent, const QString &caption, const QString &text,
                                 QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) {
  // A box with no buttons still gets its OK, as the message box itself does.
  if (buttons == QMessageBox::NoButton) buttons = QMessageBox::Ok;

  State &s = state();
  if (s.testMode) {
    s.shown.append(Shown{caption, text, icon, buttons});
    if (s.answerDelay > 0) {
      QEventLoop open;
      QTimer::singleShot(s.answerDelay, &open, &QEventLoop::quit);
      open.exec();
    }
    if (!s.answers.isEmpty()) return s.answers.dequeue();
    return firstButton(buttons);
  }

  if (!parent) parent = QApplication::activeWindow();
  QMessageBox box(icon, caption, text, buttons, parent);
  const int result = box.exec();
  const auto pressed = static_cast<QMessageBox::StandardButton>(result);
  if (buttons.testFlag(pressed)) return pressed;
  // Closed without a button (Esc with no escape button): the box's own choice.
  if (QAbstractButton *clicked = box.clickedButton())
    return box.standardButton(clicked);
  return QMessageBox::NoButton;
}

void setTestMode(bool on) { state().testMode = on; }

bool testMode() { return state().testMode; }

void setAnswerDelay(int milliseconds) { state().answerDelay = milliseconds; }

void queueAnswer(QMessageBox::StandardButton answer) { state().answers.enqueue(answer); }

QList<Shown> &shown() { return state().shown; }

Shown last() {
  const State &s = state();
  if (s.shown.isEmpty()) return Shown{QString(), QString(), QMessageBox::NoIcon, QMessageBox::NoButton};
  return s.shown.back();
}

void clear() {
  State &s = state();
  s.shown.clear();
  s.answers.clear();
  s.answerDelay = 0;
}

} // namespace gate
