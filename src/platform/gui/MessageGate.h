#pragma once
// Every message box and question of the program passes through here, so tests
// can answer them and read what was shown.
#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

namespace gate {

struct Shown {
  QString caption;
  QString text;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
};

// Shows a modal box; returns the button pressed. parent may be null (the
// active window then owns it).
QMessageBox::StandardButton show(QWidget *parent, const QString &caption, const QString &text,
                                 QMessageBox::Icon icon,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// Test hooks. In test mode nothing is displayed: each box is recorded and
// answered with the next queued answer, or with its first button when none is queued.
void setTestMode(bool on);
bool testMode();
void queueAnswer(QMessageBox::StandardButton answer);
// Each box in test mode stays open this long before it is answered, with
// events processed meanwhile, as while a user reads it (0: answered at once).
void setAnswerDelay(int milliseconds);
QList<Shown> &shown();
Shown last();           // the last box shown (empty fields when none)
void clear();           // forget what was shown and the queued answers

} // namespace gate
