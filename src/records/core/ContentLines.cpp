#include "records/core/ContentLines.h"

#include "app/core/Utils.h"

#include <QDate>
#include <QRegularExpression>
#include <stdexcept>

namespace records {

QString encryptedBanner() {
  return QString(16, QLatin1Char('*')) + QStringLiteral("内容已加密") + QString(19, QLatin1Char('*'));
}

// Reads a date written year-month-day with "-" between the parts, one or two
// digits for month and day, as the stored birth dates are written.
static QDate readBirthDate(const QString &text) {
  static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
  const auto m = re.match(text);
  QDate d;
  if (m.hasMatch()) d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!d.isValid())
    throw std::invalid_argument(
        QStringLiteral("被询问人的出生日期（THDX_CSRQ）不是有效的日期").toStdString());
  return d;
}

QString personLine(const TranscriptRecord &t) {
  QString line = TrimText(t.thdx_xm);
  auto add = [&](const QString &field, const QString &before, const QString &after = {}) {
    const QString value = TrimText(field);
    if (!value.isEmpty()) line += before + value + after;
  };
  const QString comma = QStringLiteral("，");
  add(t.thdx_cym, QStringLiteral("，曾用名"));
  add(t.thdx_xb, comma);
  const QString birth = TrimText(t.thdx_csrq);
  if (!birth.isEmpty())
    line += comma + readBirthDate(birth).toString(QStringLiteral("yyyy年MM月dd日")) +
            QStringLiteral("出生");
  add(t.thdx_mz, comma);
  add(t.thdx_zzmm, comma);
  add(t.thdx_xl, comma, QStringLiteral("文化程度"));
  add(t.thdx_jg, QStringLiteral("，籍贯"));
  add(t.thdx_zw, QStringLiteral("，职务"));
  add(t.thdx_jtzz, QStringLiteral("，家住"));
  add(t.thdx_lxfs, QStringLiteral("，联系方式"));
  return line;
}

ContentLines buildContentLines(const TranscriptRecord &t) {
  ContentLines out;
  if (t.sfjm == 1) {
    out.lines << encryptedBanner();
    return out;
  }
  try {
    out.lines << TrimText(t.ajmc) << QString();
    out.lines << TrimText(t.thdx_xm) + QLatin1Char(':') + TrimText(t.thlx);
    out.lines << QString();
    out.lines << personLine(t);
    out.lines << QString();
    if (t.sfjm == 0)
      out.lines << TextLines(t.thnr);
    else
      out.lines << encryptedBanner();
  } catch (const std::exception &e) {
    out.error = QString::fromUtf8(e.what());
  }
  return out;
}

} // namespace records
