#pragma once
// The transcript list's search: the statement built from the filter values,
// the row limit, and running it. No widgets here; the list window hands over
// what its controls hold.
#include "platform/core/Database.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace records {

// The entry of the type and sex lists that means "no filter".
QString allEntriesText();  // "全部"
// The row limit used when the limit box is blank (or holds no number).
QString defaultRowLimit();  // "20"

struct TranscriptFilters {
  QString caseNumber;     // edtAJBH (hidden; normally empty)
  QString caseName;       // edtAJMC
  QString interviewType;  // cmbTHLX text
  QString name;           // edtTHDXXM
  QString sex;            // cmbXB text
  bool startChecked = false;
  QDate start;            // dtPk_B
  bool endChecked = false;
  QDate end;              // dtPk_E
  QString rowLimit;       // edttk text
};

// The limit text the box should show before a search: the trimmed digits, or
// "20" when it is blank or anything but digits 0-9 (a pasted text, a sign).
QString normalizedRowLimit(const QString &text);
// The limit as bound to the statement. A number too large for 64 bits means
// "every row" and is clamped.
qint64 rowLimitValue(const QString &text);

struct SearchStatement {
  // False when both dates are ticked and the end is earlier than the start:
  // nothing is to run.
  bool valid = true;
  QString sql;
  QVariantList values;
};

// Builds the list statement from the filters. Every filter value is bound;
// a typed text of any length is found as it stands inside the column's text
// (% and _ are characters like any other; Latin letters match either case).
// A filter takes part when its trimmed text is not
// empty (or, for the lists, not "全部"); the bound value keeps the text as typed.
// Times are stored as "yyyy-MM-dd" or "yyyy-MM-dd HH:mm", so an end day is
// compared as "before the next day" and includes its whole day.
SearchStatement buildSearch(const TranscriptFilters &filters);

// The petition window's statement: the list's filters (its case-number filter
// is not used) with date rules of its own, each on its own and strict: a
// ticked start lists rows that started after the midnight that begins the
// start day, a ticked end rows that ended before the midnight that begins the
// end day. Both may stand together; an end before the start is not refused.
SearchStatement buildPetitionSearch(const TranscriptFilters &filters);

// Runs the statement. Throws db::Error.
db::RecordSet runSearch(db::Connection &conn, const SearchStatement &statement);

} // namespace records
