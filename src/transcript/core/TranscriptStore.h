#pragma once
// The few statements that read, number, write and remove a transcript. No
// widgets here: the editor window fills a TranscriptRecord from its controls
// and hands it over.
#include "app/core/Utils.h"
#include "platform/core/Database.h"
#include "transcript/core/TranscriptRecord.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Thrown when a day has used all its 999 transcript numbers.
class TranscriptNumbersExhausted : public db::Error {
public:
  explicit TranscriptNumbersExhausted(const QDate &day);
};

// Thrown by loadTranscript when the stored cipher flag is not a whole number.
class TranscriptFlagUnreadable : public db::Error {
public:
  TranscriptFlagUnreadable(const QString &ajbh, const QString &flag);
};

// Interview times are stored as text that sorts and compares like the times:
// "yyyy-MM-dd HH:mm" (one blank) with the clock time, else "yyyy-MM-dd".
QString TranscriptTimeText(const QDateTime &when, bool withClock);
QString BirthDateText(const QDate &date);  // "yyyy-MM-dd"

// Reads a stored time back: "yyyy-MM-dd", "yyyy-MM-dd HH:mm" (also with two
// blanks, or with seconds). hasClock tells whether a time of day was stored.
// Returns an invalid value when the text is not such a time.
QDateTime ParseTranscriptTime(const QString &text, bool *hasClock = nullptr);

// The count of a further interview: the stored count plus one. Throws
// db::Error when the stored count is not a whole number.
QString RaisedInterviewCount(const QString &storedCount);

// Reads the row whose id is the given decimal text. False when there is no
// such row (an id that is not a number names no row). Throws db::Error, and
// TranscriptFlagUnreadable for a cipher flag that is not a whole number.
bool loadTranscript(db::Connection &conn, const QString &id, TranscriptRecord &out);

// The next free number of the day: yyyyMMdd followed by the day's next
// three-digit sequence (001 for the first). Throws TranscriptNumbersExhausted
// after 999, db::Error on a database failure.
QString nextTranscriptNumber(db::Connection &conn, const QDate &day);

// Numbers and inserts a new row, text included, in one transaction: either
// the whole row is stored or nothing. Returns the number given to it.
QString insertTranscript(db::Connection &conn, const TranscriptRecord &rec,
                         const QDate &day = QDate::currentDate());

// Writes every value but AJBH, cuserno and id into the row with that number.
// False when no row carries the number (nothing was written).
bool updateTranscript(db::Connection &conn, const QString &ajbh, const TranscriptRecord &rec);

// Removes the row with this id. Returns the number of rows removed (0 when the
// row had already gone).
int deleteTranscript(db::Connection &conn, qint64 id);
