/*
 * Converts between THXX rows and TranscriptRecord, and formats, parses and numbers the stored
 * values. Reads and writes take their columns from TranscriptFields, so load, insert and update
 * cover the same particulars in the same order. Beyond those, they also handle the text and its
 * cipher flag, and on insert the AJBH and cuserno. insertTranscript numbers and inserts the row
 * inside one transaction, and failures surface as db::Error or one of its two subclasses defined
 * here.
 */
#include "transcript/core/TranscriptStore.h"

#include "app/core/Utils.h"
#include "transcript/core/TranscriptFields.h"

#include <QStringList>
#include <limits>

TranscriptNumbersExhausted::TranscriptNumbersExhausted(const QDate &day)
    : db::Error(QStringLiteral("%1的询问笔录编号已用完（每天最多999份），本次未保存。")
                    .arg(day.toString(QStringLiteral("yyyy-MM-dd")))) {}

TranscriptFlagUnreadable::TranscriptFlagUnreadable(const QString &ajbh, const QString &flag)
    : db::Error(QStringLiteral("询问笔录（编号%1）中保存的加密标记“%2”不是有效的整数").arg(ajbh, flag)) {}

QString TranscriptTimeText(const QDateTime &when, bool withClock) {
  return when.toString(withClock ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("yyyy-MM-dd"));
}

QString BirthDateText(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QDateTime ParseTranscriptTime(const QString &text, bool *hasClock) {
  const QString t = TrimText(text);
  if (hasClock) *hasClock = false;
  // Only the first ten characters form the date; a shorter or malformed text gives an invalid
  // QDateTime, with hasClock already reset to false.
  const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) return {};
  const QString rest = t.mid(10);
  // A bare date yields midnight with hasClock false.
  if (rest.isEmpty()) return QDateTime(date, QTime(0, 0));
  // Between date and time: one or more blanks, or the "T" of ISO texts.
  if (!(rest.at(0) == QLatin1Char(' ') || rest.at(0) == QLatin1Char('T'))) return {};
  // With two blanks the rest is "  HH:mm"; dropping the first character and trimming leaves
  // "HH:mm".
  const QString clock = TrimText(rest.mid(1));
  QTime time = QTime::fromString(clock, QStringLiteral("HH:mm"));
  if (!time.isValid()) time = QTime::fromString(clock, QStringLiteral("HH:mm:ss"));
  if (!time.isValid()) return {};
  if (hasClock) *hasClock = true;
  return QDateTime(date, time);
}

QString RaisedInterviewCount(const QString &storedCount) {
  bool ok = false;
  const int count = TrimText(storedCount).toInt(&ok);
  // INT_MAX is refused so count + 1 cannot overflow; " 3 " is trimmed and gives "4".
  if (!ok || count == std::numeric_limits<int>::max())
    throw db::Error(QStringLiteral("询问次数“%1”不是有效的整数").arg(TrimText(storedCount)));
  return QString::number(count + 1);
}

static QString fieldText(const db::RecordSet &rs, const char *name) {
  const QVariant v = rs.value(0, QString::fromLatin1(name));
  // A NULL column becomes an empty QString.
  return v.isNull() ? QString() : v.toString();
}

bool loadTranscript(db::Connection &conn, const QString &id, TranscriptRecord &out) {
  bool ok = false;
  // The id is trimmed and parsed, then stored back in canonical form, so " 042" loads row 42 and
  // r.id becomes "42".
  const qlonglong key = TrimText(id).toLongLong(&ok);
  if (!ok) return false;
  const db::RecordSet rs = conn.query(QStringLiteral("select * from THXX where id=?"), {key});
  if (rs.isEmpty()) return false;

  TranscriptRecord r;
  r.id = QString::number(key);
  r.ajbh = fieldText(rs, "ajbh");
  // Each particular is copied through its member pointer, so the table alone decides which columns
  // are read.
  for (const TranscriptField &f : TranscriptFields()) r.*f.value = fieldText(rs, f.column);
  r.thnr = fieldText(rs, "thnr");
  r.cuserno = fieldText(rs, "cuserno");

  // The cipher flag: empty or null means plain text.
  const QString flag = TrimText(fieldText(rs, "sfjm"));
  if (flag.isEmpty()) {
    r.sfjm = 0;
  } else {
    bool flagOk = false;
    r.sfjm = flag.toInt(&flagOk);
    if (!flagOk)
      throw TranscriptFlagUnreadable(TrimText(r.ajbh), flag);
  }
  // out is assigned only after the flag check, so on false or on a throw it keeps its earlier
  // contents.
  out = r;
  return true;
}

QString nextTranscriptNumber(db::Connection &conn, const QDate &day) {
  const QString prefix = day.toString(QStringLiteral("yyyyMMdd"));
  const db::RecordSet rs =
      conn.query(QStringLiteral("select AJBH from THXX where AJBH like ?"), {prefix + QLatin1Char('%')});
  // Only numbers of the form yyyyMMdd + three digits count; the sequence is
  // taken as a number, so "007" is followed by "008".
  int highest = 0;
  for (int row = 0; row < rs.count(); ++row) {
    const QString number = rs.value(row, 0).toString();
    // The LIKE match can return longer or shorter numbers; these are skipped, as is any suffix
    // that does not parse as an integer.
    if (number.size() != prefix.size() + 3 || !number.startsWith(prefix)) continue;
    bool ok = false;
    const int seq = number.mid(prefix.size()).toInt(&ok);
    if (ok && seq > highest) highest = seq;
  }
  if (highest >= 999) throw TranscriptNumbersExhausted(day);
  // If the highest sequence is 7, the result is the prefix plus "008"; a highest of 999 has
  // already thrown above.
  return prefix + QStringLiteral("%1").arg(highest + 1, 3, 10, QLatin1Char('0'));
}

// The particulars' columns and their values, then the text and its cipher flag.
static QStringList writtenColumns() {
  QStringList columns;
  for (const TranscriptField &f : TranscriptFields()) columns << QString::fromLatin1(f.column);
  // writtenValues must push values in exactly this column order.
  return columns << QStringLiteral("thnr") << QStringLiteral("sfjm");
}

static QVariantList writtenValues(const TranscriptRecord &rec) {
  QVariantList values;
  for (const TranscriptField &f : TranscriptFields()) values << rec.*f.value;
  // The cipher flag is written as decimal text, the form loadTranscript parses back.
  return values << rec.thnr << QString::number(rec.sfjm);
}

QString insertTranscript(db::Connection &conn, const TranscriptRecord &rec, const QDate &day) {
  db::Transaction tx(conn);
  // Numbering runs inside the transaction, so a throw here or from the insert leaves commit
  // unreached.
  const QString number = nextTranscriptNumber(conn, day);
  // AJBH and cuserno lead, matching the number and rec.cuserno at the head of the value list.
  const QStringList columns = QStringList{QStringLiteral("AJBH"), QStringLiteral("cuserno")} + writtenColumns();
  QStringList marks;
  for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  conn.exec(QStringLiteral("insert into THXX (%1) values (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            QVariantList{number, rec.cuserno} + writtenValues(rec));
  tx.commit();
  return number;
}

bool updateTranscript(db::Connection &conn, const QString &ajbh, const TranscriptRecord &rec) {
  // An empty number is refused before any statement. AJBH, cuserno and id are not assigned, so
  // they keep their stored values.
  if (ajbh.isEmpty()) return false;
  QStringList assignments;
  for (const QString &column : writtenColumns()) assignments << column + QStringLiteral("=?");
  conn.exec(QStringLiteral("update THXX set %1 where AJBH=?").arg(assignments.join(QLatin1Char(','))),
            writtenValues(rec) << ajbh);
  // True when conn.changes reports at least one affected row.
  return conn.changes() > 0;
}

int deleteTranscript(db::Connection &conn, qint64 id) {
  conn.exec(QStringLiteral("DELETE FROM THXX WHERE id = ?"), {id});
  // Returns conn.changes() from the delete, which is zero when no row had that id.
  return conn.changes();
}
