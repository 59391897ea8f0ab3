#pragma once
// A date picker that shows a stored value naming no day ("不详",
// "1980-13-45", nothing at all) as it is stored, until the user picks a day.
#include <QString>

class QDateTimeEdit;

// The picker stands on its first day and shows the text there; an empty text
// leaves the field blank. Typing a date or a day clicked in the calendar
// replaces it; moving through the field, or opening the calendar and leaving
// it with Esc, keeps it (the rules of every date field, DateTyping.h).
void ShowStoredText(QDateTimeEdit *picker, const QString &text);

// True while the picker shows a stored text, until the user picks a day.
bool ShowsStoredText(const QDateTimeEdit *picker);

// The stored text the picker shows; empty for a blank field, and once the
// user picked a day.
QString StoredTextShown(const QDateTimeEdit *picker);
