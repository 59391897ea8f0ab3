#include "platform/gui/PickerTab.h"

#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class PickerTabFilter : public QObject {
public:
  explicit PickerTabFilter(QAbstractSpinBox *picker) : QObject(picker), m_picker(picker) {
    setObjectName(QStringLiteral("PickerTabFilter"));
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      selectFieldAtCaret();
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const bool backwards =
        key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (key->key() != Qt::Key_Tab && !backwards) return false;
    Q_UNUSED(watched);
    if (QWidget *next = TabNeighbour(m_picker, m_picker->window(), backwards))
      next->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
  }

private:
  // A click leaves the caret inside a field, where a typed digit would make
  // no valid date and be dropped: the field under the caret is selected
  // instead, so typing replaces it as after Tab or an arrow key. A stretch
  // the user selected by dragging stays as it is.
  void selectFieldAtCaret() {
    auto *dates = qobject_cast<QDateTimeEdit *>(m_picker);
    if (!dates) return;
    // After the inner edit has placed its caret for this click.
    QMetaObject::invokeMethod(
        dates,
        [dates] {
          const auto *edit = dates->findChild<QLineEdit *>();
          if (edit && !edit->hasSelectedText() && dates->hasFocus())
            dates->setSelectedSection(dates->currentSection());
        },
        Qt::QueuedConnection);
  }

  QAbstractSpinBox *m_picker;
};

} // namespace

QWidget *TabNeighbour(QWidget *from, QWidget *scope, bool backwards) {
  if (!from || !scope) return nullptr;
  QWidget *w = from;
  // The focus chain is a ring over the whole top-level window.
  for (;;) {
    w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
    if (!w || w == from) return nullptr;
    if (from->isAncestorOf(w) || !(scope == w->window() || scope->isAncestorOf(w))) continue;
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
    if (!w->isEnabled() || !w->isVisible() || w->focusProxy()) continue;
    return w;
  }
}

void TabLeavesPicker(QAbstractSpinBox *picker) {
  if (!picker || picker->findChild<QObject *>(QStringLiteral("PickerTabFilter"), Qt::FindDirectChildrenOnly))
    return;
  // The key reaches the picker's inner edit first when that holds the focus.
  auto *filter = new PickerTabFilter(picker);
  picker->installEventFilter(filter);
  for (QWidget *inner : picker->findChildren<QWidget *>()) inner->installEventFilter(filter);
}
