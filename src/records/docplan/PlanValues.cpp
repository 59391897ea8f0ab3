/*
 * Helpers the document plans share. currentPlanSettings gathers the program-wide unit names and
 * the longDatetime setting, with today's date, at the moment it is called. The date texts have no
 * leading zeros: month 3, day 7 gives "3月7日". addTag turns one tag into two replacement entries.
 */
#include "records/docplan/PlanValues.h"

#include "app/core/SysShare.h"
#include "app/core/SystemInfo.h"
#include "platform/core/PrintableText.h"
#include "transcript/core/BirthDate.h"

namespace docplan {

PlanSettings currentPlanSettings() {
  // The fields are filled in declaration order: shared unit name, the settings record's unit name,
  // longDatetime, then today.
  return {UnitName, SystemInfo.UnitName, longDatetime, QDate::currentDate()};
}

QString chineseDate(const QDate &date) {
  return date.isValid() ? date.toString(QStringLiteral("yyyy年M月d日")) : QString();
}

QString chineseDateTime(const QDateTime &when) {
  return when.isValid() ? when.toString(QStringLiteral("yyyy年M月d日H时m分")) : QString();
}

QString birthDateText(const QString &stored) {
  return ShownBirthDate(stored, QStringLiteral("yyyy年M月d日"));
}

void addTag(QVector<wordproc::Replacement> &out, const QString &tag, const QString &value) {
  // A value typed on several lines fills its one gap of the form.
  const QString shown = printable::OneLineText(value);
  // The bracketed form is appended before the bare one. If replacements run in list order, "<#XM>"
  // is then replaced whole before the bare "#XM" inside it could leave the brackets behind.
  out.append({QLatin1Char('<') + tag + QLatin1Char('>'), shown});
  out.append({tag, shown});
}

} // namespace docplan
