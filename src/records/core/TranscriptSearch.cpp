#include "records/core/TranscriptSearch.h"

#include "app/core/Utils.h"

#include <limits>

namespace records {

QString allEntriesText() { return QStringLiteral("全部"); }
QString defaultRowLimit() { return QStringLiteral("20"); }

static bool isPlainDigits(const QString &text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

QString normalizedRowLimit(const QString &text) {
  const QString t = TrimText(text);
  return isPlainDigits(t) ? t : defaultRowLimit();
}

qint64 rowLimitValue(const QString &text) {
  const QString t = normalizedRowLimit(text);
  bool ok = false;
  const qint64 n = t.toLongLong(&ok);
  return ok ? n : std::numeric_limits<qint64>::max();
}

// The columns the list shows and the record actions use. The transcript text
// is left out: it is by far the largest column and the list never shows it.
// The list's indexes (idx_THXX_list and its two siblings) hold exactly these
// columns, so a search never reads a table row; keep them in step.
static const char *const kListColumns =
    "id, AJBH, AJMC, THKSSJ, THJSSJ, THCS, THLX, THDX_XM, THDX_XB, THDX_CSRQ, THDX_LXFS";

namespace {

const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// The text and list filters, as both searches take them.
void addTextFilters(const TranscriptFilters &f, QStringList &where, QVariantList &v) {
  // A plain substring test, not a LIKE pattern: the engine refuses patterns
  // beyond a length or a count of wildcards, and a typed text of any length
  // must search. lower() on both sides ignores the case of Latin letters, as
  // the list always has.
  auto contains = [&](const char *column, const QString &value) {
    where << QStringLiteral("instr(lower(%1), lower(?)) > 0").arg(QLatin1String(column));
    v << value;
  };
  if (!TrimText(f.caseNumber).isEmpty()) contains("AJBH", f.caseNumber);
  if (!TrimText(f.caseName).isEmpty()) contains("AJMC", f.caseName);
  if (TrimText(f.interviewType) != allEntriesText()) {
    where << QStringLiteral("THLX = ?");
    v << f.interviewType;
  }
  if (!TrimText(f.name).isEmpty()) contains("THDX_XM", f.name);
  if (TrimText(f.sex) != allEntriesText()) contains("THDX_XB", f.sex);
}

// Rows with a number, the highest number first, at most the row limit.
void finish(SearchStatement &st, QStringList &where, const TranscriptFilters &f) {
  where << QStringLiteral("AJBH <> ''");
  st.sql = QStringLiteral("SELECT %1 FROM THXX WHERE %2 ORDER BY AJBH DESC LIMIT ?")
               .arg(QLatin1String(kListColumns), where.join(QStringLiteral(" AND ")));
  st.values << rowLimitValue(f.rowLimit);
}

} // namespace

SearchStatement buildSearch(const TranscriptFilters &f) {
  SearchStatement st;
  QStringList where;
  QVariantList &v = st.values;
  addTextFilters(f, where, v);

  const QString &fmt = kDayFormat;
  if (f.startChecked && f.endChecked) {
    if (f.end < f.start) {
      st.valid = false;
      return st;
    }
    // Both days ticked: the end-time column, over the whole range of days.
    where << QStringLiteral("THJSSJ >= ?") << QStringLiteral("THJSSJ < ?");
    v << f.start.toString(fmt) << f.end.addDays(1).toString(fmt);
  } else if (f.startChecked) {
    where << QStringLiteral("THKSSJ >= ?");
    v << f.start.toString(fmt);
  } else if (f.endChecked) {
    where << QStringLiteral("THKSSJ < ?");
    v << f.end.addDays(1).toString(fmt);
  }
  finish(st, where, f);
  return st;
}

SearchStatement buildPetitionSearch(const TranscriptFilters &filters) {
  TranscriptFilters f = filters;
  f.caseNumber.clear();
  SearchStatement st;
  QStringList where;
  addTextFilters(f, where, st.values);
  // A day alone is stored as "yyyy-MM-dd", which sorts before every time of
  // that day: "after the day's text" is "after its midnight".
  if (f.startChecked) {
    where << QStringLiteral("THKSSJ > ?");
    st.values << f.start.toString(kDayFormat);
  }
  if (f.endChecked) {
    where << QStringLiteral("THJSSJ < ?");
    st.values << f.end.toString(kDayFormat);
  }
  finish(st, where, f);
  return st;
}

db::RecordSet runSearch(db::Connection &conn, const SearchStatement &statement) {
  return conn.query(statement.sql, statement.values);
}

} // namespace records
