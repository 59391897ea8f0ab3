#pragma once
// The one reader of stored birth dates. The editor, the content view, the
// exported and petition documents, the answer sentence and the print all read
// the stored text through it, so a value reads the same everywhere.
#include <QDate>
#include <QString>

// The day a stored birth date names. The program writes "yyyy-MM-dd"; older
// and imported files also hold the month and day without leading zeros, "/"
// between the parts, or the day followed by a clock time ("1980-01-02 00:00",
// "1980-01-02 00:00:00"). Blanks around the text do not matter. Invalid when
// the text is empty or names no day.
QDate ReadBirthDate(const QString &stored);

// A stored birth date as a reader shows it: the day written in the given Qt
// format when the text names one, otherwise the stored text itself (trimmed),
// so a value no one can read stays in view instead of turning blank. Empty
// only for an empty value.
QString ShownBirthDate(const QString &stored, const QString &format);
