#pragma once
// What the document plans share: the settings they read, the Chinese date
// texts, and how a placeholder tag is listed for the word processor.
#include "platform/wordproc/DocumentJob.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace docplan {

struct PlanSettings {
  QString unitName;        // the shared unit name ("#DW")
  QString handlingUnit;    // the settings record's unit name ("#BADW")
  QString longDatetime;    // the unit setting as stored
  QDate today;             // "#yyyymmdd"
};

// The settings as the program holds them now, with today's date.
PlanSettings currentPlanSettings();

// "2026年3月7日"; empty for an invalid date.
QString chineseDate(const QDate &date);
// "2026年3月7日9时5分"; empty for an invalid time.
QString chineseDateTime(const QDateTime &when);

// A stored birth date as "yyyy年M月d日"; a value that names no day as stored,
// an empty one empty.
QString birthDateText(const QString &stored);

// Adds the replacements of one tag. Templates write a tag as "<#XM>" (the
// form the users are told to type) or as a bare "#XM"; both become the value,
// the angle brackets included. A value's line breaks become blanks.
void addTag(QVector<wordproc::Replacement> &out, const QString &tag, const QString &value);

} // namespace docplan
