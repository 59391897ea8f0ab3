#include "platform/gui/ValueFields.h"

#include "platform/gui/DateTyping.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QWheelEvent>

namespace {

bool holdsValue(const QWidget *w) {
  return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

// The value field the widget is or lies in, within its own window: a list's
// open drop-down or a picker's calendar is a window of its own and scrolls
// as usual.
QWidget *valueFieldAt(QWidget *w) {
  for (; w; w = w->parentWidget()) {
    if (holdsValue(w)) return w;
    if (w->isWindow()) break;
  }
  return nullptr;
}

class ValueFieldRules : public QObject {
public:
  ValueFieldRules() : QObject(qApp) { setObjectName(QStringLiteral("ValueFieldRules")); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!watched->isWidgetType()) return false;
    auto *w = static_cast<QWidget *>(watched);
    if (event->type() == QEvent::Polish && holdsValue(w)) {
      // Focus by a click or Tab only: a turn of the wheel passing over
      // the field would otherwise take the focus and then change it.
      if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
      if (auto *picker = qobject_cast<QDateTimeEdit *>(w)) TypeDatesAsWritten(picker);
    } else if (event->type() == QEvent::Wheel) {
      QWidget *field = valueFieldAt(w);
      if (field && !field->hasFocus()) {
        // Not taken here: the event goes on to the widgets holding the field.
        event->ignore();
        return true;
      }
    }
    return false;
  }
};

} // namespace

void InstallValueFieldRules() {
  if (!qApp || qApp->findChild<QObject *>(QStringLiteral("ValueFieldRules"), Qt::FindDirectChildrenOnly))
    return;
  qApp->installEventFilter(new ValueFieldRules);
}
