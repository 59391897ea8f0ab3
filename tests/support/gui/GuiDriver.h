#pragma once
// Driving modal windows offscreen: act on the next modal widget once it shows.
#include <QPoint>
#include <QWidget>
#include <functional>

class QDateTimeEdit;

// Runs action on the active modal widget as soon as one appears (polled by a
// timer), so a test can start exec() and still type and click inside it.
void whenModal(std::function<void(QWidget *)> action, int timeoutMs = 5000);

// The control named name inside w; a missing control ends the test program,
// since every later step would act on nothing.
template <class T> T *child(QWidget *w, const char *name) {
  T *c = w->findChild<T *>(QString::fromLatin1(name));
  if (!c) qFatal("no control %s", name);
  return c;
}

// Types text as key presses carrying their characters, as an input method
// hands Chinese text to a control.
void typeText(QWidget *w, const QString &text);

// Clicks a button found by object name inside w.
void clickButton(QWidget *w, const char *name);

// Types text (ASCII) key by key as a keyboard sends it: Shift is pressed on
// its own before a character typed with it (":" and capitals) and let go
// after it.
void typeAsOnAKeyboard(QWidget *w, const QString &text);

// Clicks part `part` (0 for the first: the year of "yyyy-MM-dd") of a date or
// time picker where the window system sends the click, its text field, then
// types text to the focused widget as on a keyboard, as a user types from
// paper. False when the click did not give the picker the focus.
bool typeIntoPicker(QDateTimeEdit *picker, int part, const QString &text);

// Turns the mouse wheel by notches (negative: towards the user) over the point
// at of w, as the window system does: the event goes to the widget under the
// pointer, comes from outside, and goes on to the widgets holding it while none
// takes it. False when what lies under the pointer is not w or inside it
// (covered, or scrolled out of sight).
bool turnWheel(QWidget *w, QPoint at, int notches);
