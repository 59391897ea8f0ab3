#include "app/kit/ChildWindowFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QPointer>
#include <QShortcut>

namespace {

// The button of form whose caption names the pressed Alt+letter, if any.
QAbstractButton *buttonForAccessKey(QWidget *form, const QKeyEvent *key) {
  if (!(key->modifiers() & Qt::AltModifier) || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
    return nullptr;
  const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key->key())));
  const auto buttons = form->findChildren<QAbstractButton *>();
  for (QAbstractButton *b : buttons) {
    // A window the form owns (the editor the list opens) keeps its own keys.
    if (b->window() != form->window()) continue;
    // A button may lie under another control (the petition window's second
    // exit does): its key still reaches it, as long as it is shown at all.
    if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == pressed) return b;
  }
  return nullptr;
}

// A drop-down opened from inside form (the list of a combo box, the calendar
// of a date field, a context menu): a popup window whose owner lies in form.
// The frame's Esc covers the form's children, and Qt counts these among them.
bool isPopupOf(const QWidget *form, const QWidget *w) {
  const QWidget *popup = w->window();
  if (popup->windowType() != Qt::Popup) return false;
  for (const QWidget *owner = popup->parentWidget(); owner; owner = owner->parentWidget())
    if (owner == form) return true;
  return false;
}

// One per sub-window, a child of it. The frame's menu bar holds mnemonics of
// its own (one of them on a hidden menu) in the same window, which would make
// the keys ambiguous: the keys of the window the user works in come first.
// It watches the application's events, so that it sees the key before the
// focused control does (an edit box would take Alt+letter as typed text).
class ChildWindowKeys : public QObject {
public:
  ChildWindowKeys(QMdiSubWindow *sub, QWidget *form) : QObject(sub), m_form(form) {
    qApp->installEventFilter(this);
    form->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!m_form) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
      // Only the first delivery, to the focused control of this window.
      auto *target = qobject_cast<QWidget *>(watched);
      if (!target || target != QApplication::focusWidget()) return false;
      auto *key = static_cast<QKeyEvent *>(event);
      // Esc in an open drop-down closes the drop-down alone: overriding keeps
      // the frame's Esc out, and the popup then takes the key as its own.
      if (type == QEvent::ShortcutOverride && key->key() == Qt::Key_Escape && isPopupOf(m_form, target)) {
        key->accept();
        return true;
      }
      if (target != m_form && !m_form->isAncestorOf(target)) return false;
      QAbstractButton *button = buttonForAccessKey(m_form, key);
      if (!button) return false;
      // Overriding keeps the frame's shortcuts out; the key itself then
      // comes back as a key press, which presses the button.
      key->accept();
      if (type == QEvent::KeyPress) button->animateClick();
      return true;
    }
    if (watched == m_form && type == QEvent::Show && !m_fitted) {
      m_fitted = true;
      FitInFrameArea(m_form);
    }
    return false;
  }

private:
  QPointer<QWidget> m_form;
  bool m_fitted = false;
};

} // namespace

void CarryChildWindow(QMdiSubWindow *sub, QWidget *form) {
  if (!sub || !form) return;
  new ChildWindowKeys(sub, form);
  // Esc asks the window to close as its close box does: a window that
  // refuses (the list while the editor shows) stays, after saying why. An
  // open drop-down takes the key first (ChildWindowKeys).
  auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), sub);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(escape, &QShortcut::activated, sub, &QMdiSubWindow::close);
  // A form that closes itself rather than its sub-window would leave an
  // empty frame behind: the frame goes with it. The sub-window may be in its
  // own destruction already (its close box), where a deferred delete is
  // dropped with it; by then it is no more than a QObject, so it is held as
  // one.
  QPointer<QObject> guard(sub);
  QObject::connect(form, &QObject::destroyed, [guard] {
    if (guard) guard->deleteLater();
  });
}

void FitInFrameArea(QWidget *form) {
  auto *sub = qobject_cast<QMdiSubWindow *>(form ? form->parentWidget() : nullptr);
  if (!sub || !sub->parentWidget()) return;
  const QSize area = sub->parentWidget()->size();
  const QSize frame = sub->size() - form->size();  // caption and borders
  const QSize room = area - frame;
  if (form->width() <= room.width() && form->height() <= room.height()) return;
  const QSize fitted(qMin(form->width(), room.width()), qMin(form->height(), room.height()));
  form->setFixedSize(fitted);
  sub->resize(fitted + frame);
}
