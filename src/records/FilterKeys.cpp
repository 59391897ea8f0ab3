/*
 * Each rule is a KeyRule event filter parented to its edit box, so it is deleted with the box. It
 * sees every key press before the box does, and either swallows a non-digit or resends a
 * lower-case letter as its capital.
 */
#include "records/FilterKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace records {

namespace {

// A character the user types (not an editing key such as Ctrl+V or arrows).
bool isTypedCharacter(const QKeyEvent *k) {
  const QString t = k->text();
  return !t.isEmpty() && t.at(0).isPrint() &&
         !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

class KeyRule : public QObject {
public:
  enum Kind { Digits, Capitals };
  KeyRule(QLineEdit *edit, Kind kind) : QObject(edit), m_kind(kind) { edit->installEventFilter(this); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto *k = static_cast<QKeyEvent *>(event);
    if (!isTypedCharacter(k)) return false;
    const QChar c = k->text().at(0);
    // Returning true drops the key. Keys that are not typed characters were already let through
    // above.
    if (m_kind == Digits) return c < QLatin1Char('0') || c > QLatin1Char('9');
    if (k->text().size() == 1 && c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
      // The capital goes to the same box as a new press, and the original is swallowed. The resent
      // press passes this filter again, but it is no longer a to z, so it goes through.
      QKeyEvent upper(QEvent::KeyPress, k->key(), k->modifiers() | Qt::ShiftModifier, k->text().toUpper(),
                      k->isAutoRepeat(), ushort(k->count()));
      QCoreApplication::sendEvent(watched, &upper);
      return true;
    }
    return false;
  }

private:
  Kind m_kind;
};

} // namespace

void AcceptDigitsOnly(QLineEdit *edit) {
  new KeyRule(edit, KeyRule::Digits);
  // With input methods off, composed text cannot reach the box around the key-press filter.
  edit->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TypeCapitals(QLineEdit *edit) { new KeyRule(edit, KeyRule::Capitals); }

} // namespace records
