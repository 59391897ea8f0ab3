/*
 * Turns typed digits into the "第…条" search text and lists the case-insensitive hits of a needle in
 * a text. articleSearchText tests the sign, then the digits, then the range, and stops at the
 * first refusal.
 */
#include "transcript/core/LawSearchText.h"

#include "app/core/Numerals.h"
#include "app/core/Utils.h"

#include <limits>

ArticleSearch articleSearchText(const QString &typed) {
  const QString digits = TrimText(typed);
  ArticleSearch r;
  // The sign is tested before the digit test, so "-3" gets the negative-number message rather than
  // the digits-only one.
  if (digits.startsWith(QLatin1Char('-'))) {
    r.problem = QStringLiteral("条款号“%1”无效：条款号不能为负数。").arg(digits);
    return r;
  }
  bool allDigits = !digits.isEmpty();
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) allDigits = false;
  if (!allDigits) {
    r.problem = QStringLiteral("条款号“%1”无效：只能输入0到9的数字。").arg(digits);
    return r;
  }
  bool ok = false;
  const qlonglong n = digits.toLongLong(&ok);
  // Digit runs too long for qlonglong fail toLongLong, and 2147483648 passes it but exceeds int;
  // both get the same range message.
  if (!ok || n > std::numeric_limits<int>::max()) {
    r.problem = QStringLiteral("条款号“%1”超出范围：最大为%2。")
                    .arg(digits)
                    .arg(std::numeric_limits<int>::max());
    return r;
  }
  r.text = QStringLiteral("第") + NumberToChinese(static_cast<double>(n)) + QStringLiteral("条");
  return r;
}

QList<TextHit> findHits(const QString &text, const QString &needle) {
  QList<TextHit> hits;
  if (needle.isEmpty()) return hits;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(needle, from, Qt::CaseInsensitive);
    if (at < 0) break;
    hits.append({at, needle.size()});
    // Stepping past the whole hit keeps hits apart: searching "aaaa" for "aa" gives starts 0 and
    // 2.
    from = at + needle.size();
  }
  return hits;
}
