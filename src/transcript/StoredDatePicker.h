#pragma once
// A date picker that shows a stored value naming no day ("不详",
// "1980-13-45", nothing at all) as it is stored, until the user picks a day.
#include <QString>

class QDateTimeEdit;

// The picker stands on its first day and shows the text there; an empty text
// leaves the field blank. The first key that edits the date, a turn of the
// wheel or the calendar's arrow starts from today instead, as for a new
// transcript; moving through the field (Tab, Enter) keeps the text.
void ShowStoredText(QDateTimeEdit *picker, const QString &text);

// True while the picker shows a stored text, until the user picks a day.
bool ShowsStoredText(const QDateTimeEdit *picker);

// The stored text the picker shows; empty for a blank field, and once the
// user picked a day.
QString StoredTextShown(const QDateTimeEdit *picker);
