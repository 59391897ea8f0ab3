/*
 * Helpers for tests that drive dialogs: whenModal polls every 20 ms and hands the first visible
 * modal widget to action once, or silently gives up after timeoutMs; clickButton clicks a named
 * button child when present.
 */
#include "support/GuiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

void whenModal(std::function<void(QWidget *)> action, int timeoutMs) {
  auto timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, action, timeoutMs] {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
      // Stopped before action runs, so an action that blocks cannot trigger it twice.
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
