#include "app/core/Numerals.h"

#include <cmath>

namespace {

const QString Digits = QStringLiteral("零一二三四五六七八九");
// Place 1 (the units) carries the decimal point; places 2..12 are the place names.
const QString Places = QStringLiteral("点十百千万十百千亿十百千");

// Applied in this order when the decimal point is reached; each replaces every
// occurrence in one left-to-right pass.
const char *const Rules[][2] = {
    {"零十零", "零"}, {"零百零", "零"}, {"零千零", "零"}, {"零十", "零"}, {"零百", "零"},
    {"零千", "零"},   {"零万", "万"},   {"零亿", "亿"},   {"亿万", "亿"}, {"零点", "点"},
};

} // namespace

QString NumberToChinese(double x) {
  if (x == 0) return QStringLiteral("零");
  // Outside 0 <= x < 10^12 there is no place name for the leading digits (and
  // a sign or an exponent is no digit): give nothing rather than garbage.
  if (!std::isfinite(x) || x < 0 || x >= 1e12) return {};

  QString s = QString::number(x, 'g', 15);
  if (s.contains(QLatin1Char('e'))) return {};
  if (!s.contains(QLatin1Char('.'))) s += QLatin1Char('.');
  const qsizetype p = s.indexOf(QLatin1Char('.'));  // number of integer digits

  QString result;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (i < p) {
      result += Digits.at(s.at(i).digitValue());
      result += Places.at(p - i - 1);
    } else if (i == p) {
      for (const auto &rule : Rules)
        result.replace(QString::fromUtf8(rule[0]), QString::fromUtf8(rule[1]));
    } else {
      result += Digits.at(s.at(i).digitValue());
    }
  }

  if (result.endsWith(QStringLiteral("点"))) result.chop(1);
  if (result.startsWith(QStringLiteral("点"))) result.prepend(QStringLiteral("零"));
  if (result.size() >= 2 && result.startsWith(QStringLiteral("一十"))) result.remove(0, 1);
  return result;
}
