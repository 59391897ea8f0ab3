#include "transcript/lawlookup/CancelOnlyInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QWidget>

CancelOnlyInput::CancelOnlyInput(QAbstractButton *cancel, std::function<void()> closeRefused)
    : m_cancel(cancel), m_closeRefused(std::move(closeRefused)), m_modalBefore(QApplication::activeModalWidget()) {
  qApp->installEventFilter(this);
}

CancelOnlyInput::~CancelOnlyInput() { qApp->removeEventFilter(this); }

bool CancelOnlyInput::inQuestionOpenedMeanwhile(QObject *watched) const {
  QWidget *modal = QApplication::activeModalWidget();
  if (!modal || modal == m_modalBefore || !watched->isWidgetType()) return false;
  auto *widget = static_cast<QWidget *>(watched);
  return widget == modal || modal->isAncestorOf(widget);
}

bool CancelOnlyInput::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::Close: {
    // Only what the window system asks: the program's own closing of a
    // window (a question that was answered) goes on.
    if (!event->spontaneous() || !watched->isWidgetType() || inQuestionOpenedMeanwhile(watched)) return false;
    auto *window = static_cast<QWidget *>(watched);
    if (!window->isWindow()) return false;
    // A close event counts as agreed unless it is ignored.
    event->ignore();
    if (m_closeRefused) m_closeRefused();
    return true;
  }
  case QEvent::Shortcut:  // delivered to actions and shortcuts, not to widgets
  case QEvent::ShortcutOverride:
    return !inQuestionOpenedMeanwhile(watched);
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
    return watched != m_cancel && !inQuestionOpenedMeanwhile(watched);
  }
  default:
    return false;
  }
}
