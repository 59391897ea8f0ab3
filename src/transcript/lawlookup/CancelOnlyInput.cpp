#include "transcript/lawlookup/CancelOnlyInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>

CancelOnlyInput::CancelOnlyInput(QAbstractButton *cancel) : m_cancel(cancel) { qApp->installEventFilter(this); }

CancelOnlyInput::~CancelOnlyInput() { qApp->removeEventFilter(this); }

bool CancelOnlyInput::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::Shortcut:  // delivered to actions and shortcuts, not to widgets
  case QEvent::ShortcutOverride:
    return true;
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::Wheel:
  case QEvent::ContextMenu:
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
  case QEvent::TabletPress:
  case QEvent::TabletRelease: {
    // A window hands its input on to the widget under the mouse or with the
    // focus; the widget decides.
    if (!watched->isWidgetType()) return false;
    return watched != m_cancel;
  }
  default:
    return false;
  }
}
