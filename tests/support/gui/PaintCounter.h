#pragma once
// Counts the paints a widget receives, second by second: the pictures a
// video area really showed.
#include "support/FrameClock.h"

#include <QEvent>
#include <QWidget>

class PaintCounter : public QObject {
public:
  explicit PaintCounter(QWidget *view) { view->installEventFilter(this); }
  FrameClock clock;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) clock.tick();
    return false;
  }
};
