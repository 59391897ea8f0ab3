#pragma once
// Driving modal windows offscreen: act on the next modal widget once it shows.
#include <QWidget>
#include <functional>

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
