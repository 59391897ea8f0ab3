#include "transcript/core/BirthDate.h"

#include "app/core/Utils.h"

#include <QRegularExpression>
#include <QTime>

QDate ReadBirthDate(const QString &stored) {
  // Year, month, day with one separator used twice; then, after blanks or a
  // "T", an optional clock time with optional seconds and fractions.
  static const QRegularExpression form(QStringLiteral(
      "^(\\d{4})([-/])(\\d{1,2})\\2(\\d{1,2})"
      "(?:(?:\\s+|T)(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d{1,3})?)?)?$"));
  const QRegularExpressionMatch m = form.match(TrimText(stored));
  if (!m.hasMatch()) return {};
  const QDate day(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
  if (m.hasCaptured(5)) {
    const int seconds = m.hasCaptured(7) ? m.captured(7).toInt() : 0;
    if (!QTime::isValid(m.captured(5).toInt(), m.captured(6).toInt(), seconds)) return {};
  }
  return day;
}

QString ShownBirthDate(const QString &stored, const QString &format) {
  const QDate day = ReadBirthDate(stored);
  return day.isValid() ? day.toString(format) : TrimText(stored);
}
