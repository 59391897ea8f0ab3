#include "transcript/StoredDatePicker.h"

#include "platform/gui/DateTyping.h"

#include <QDateTimeEdit>

namespace {

// The picker shows its special text on its first day, and only a text that
// is not empty: an empty stored value is shown as a blank.
const QString Blank = QStringLiteral(" ");

} // namespace

void ShowStoredText(QDateTimeEdit *picker, const QString &text) {
  picker->setSpecialValueText(text.isEmpty() ? Blank : text);
  picker->setDateTime(picker->minimumDateTime());
}

bool ShowsStoredText(const QDateTimeEdit *picker) { return ShowsNoDate(picker); }

QString StoredTextShown(const QDateTimeEdit *picker) {
  if (!ShowsStoredText(picker) || picker->specialValueText() == Blank) return {};
  return picker->specialValueText();
}
