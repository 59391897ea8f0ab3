#include "records/core/ContentLines.h"

#include "app/core/SysShare.h"
#include "app/core/Utils.h"

#include <QDate>
#include <QRegularExpression>
#include <stdexcept>

namespace records {

QString encryptedBanner() {
  return QString(16, QLatin1Char('*')) + QStringLiteral("内容已加密") + QString(19, QLatin1Char('*'));
}

static QString trimmedText(const QVariantMap &row, const char *key) {
  return TrimText(row.value(QLatin1String(key)).toString());
}

int cipherFlag(const QVariant &sfjm) {
  if (sfjm.isNull()) return 0;
  const QString t = TrimText(sfjm.toString());
  if (t.isEmpty()) return 0;
  bool ok = false;
  const int flag = t.toInt(&ok);
  if (!ok)
    throw std::invalid_argument(
        QStringLiteral("笔录的加密标志（SFJM）不是有效的整数").toStdString());
  return flag;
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

QString personLine(const QVariantMap &row) {
  QString line = trimmedText(row, "thdx_xm");
  auto add = [&](const char *key, const QString &before, const QString &after = {}) {
    const QString value = trimmedText(row, key);
    if (!value.isEmpty()) line += before + value + after;
  };
  const QString comma = QStringLiteral("，");
  add("thdx_cym", QStringLiteral("，曾用名"));
  add("thdx_xb", comma);
  const QString birth = trimmedText(row, "thdx_csrq");
  if (!birth.isEmpty())
    line += comma + readBirthDate(birth).toString(QStringLiteral("yyyy年MM月dd日")) +
            QStringLiteral("出生");
  add("thdx_mz", comma);
  add("thdx_zzmm", comma);
  add("thdx_xl", comma, QStringLiteral("文化程度"));
  add("thdx_jg", QStringLiteral("，籍贯"));
  add("thdx_zw", QStringLiteral("，职务"));
  add("thdx_jtzz", QStringLiteral("，家住"));
  add("thdx_lxfs", QStringLiteral("，联系方式"));
  return line;
}

ContentLines buildContentLines(const QVariantMap &row) {
  ContentLines out;
  try {
    const int flag = cipherFlag(row.value(QStringLiteral("sfjm")));
    if (flag == 1) {
      out.lines << encryptedBanner();
      return out;
    }
    out.lines << trimmedText(row, "ajmc") << QString();
    out.lines << trimmedText(row, "thdx_xm") + QLatin1Char(':') + trimmedText(row, "thlx");
    out.lines << QString();
    out.lines << personLine(row);
    out.lines << QString();
    if (flag == 0)
      out.lines << TextLines(row.value(QStringLiteral("thnr")).toString());
    else
      out.lines << encryptedBanner();
  } catch (const std::exception &e) {
    out.error = QString::fromUtf8(e.what());
  }
  return out;
}

QVariantMap readContentRow(qint64 id) {
  const db::RecordSet rs = SharedConnection().query(
      QStringLiteral("SELECT sfjm, ajmc, thdx_xm, thlx, thdx_cym, thdx_xb, thdx_csrq, thdx_mz, "
                     "thdx_zzmm, thdx_xl, thdx_jg, thdx_zw, thdx_jtzz, thdx_lxfs, thnr "
                     "FROM THXX WHERE id = ?"),
      {id});
  QVariantMap row;
  if (rs.isEmpty()) return row;
  for (int i = 0; i < rs.fieldNames().size(); ++i)
    row.insert(rs.fieldNames().at(i).toLower(), rs.value(0, i));
  return row;
}

} // namespace records
