#include "app/kit/EnterAsTab.h"

#include "platform/gui/PickerTab.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace {

// One per form, a child of the form, so it goes when the form goes. It filters
// the application's events because controls added after installation (a
// descendant builds its own) must be covered too; it only acts on keys meant
// for a control of its form.
class EnterAsTabFilter : public QObject {
public:
  explicit EnterAsTabFilter(QWidget *form) : QObject(form), m_form(form) {
    setObjectName(QStringLiteral("EnterAsTabFilter"));
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress || !m_form) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    auto *target = qobject_cast<QWidget *>(watched);
    // Only the first delivery, to the focused control itself; a key that a
    // control passes on to its parents is not seen twice.
    if (!target || target != QApplication::focusWidget()) return false;
    if (target == m_form || !m_form->isAncestorOf(target)) return false;

    if (auto *button = qobject_cast<QPushButton *>(target)) {
      if (button->isEnabled()) button->click();
      return true;
    }
    if (QWidget *next = NextTabControl(m_form, target)) next->setFocus(Qt::TabFocusReason);
    return true;
  }

private:
  QPointer<QWidget> m_form;
};

} // namespace

QWidget *NextTabControl(QWidget *form, QWidget *from) { return TabNeighbour(from, form); }

void InstallEnterAsTab(QWidget *form) {
  if (!form || form->findChild<QObject *>(QStringLiteral("EnterAsTabFilter"), Qt::FindDirectChildrenOnly))
    return;
  qApp->installEventFilter(new EnterAsTabFilter(form));
}
