/*
 * Keeps one table that ties each key of sys/dwsz.ini to a shared value and an optional default,
 * hands that table out, and loads it. LoadDwszSettings walks the rows in table order and reads
 * each key through ReadIniString from the file DwszIni() names. It writes the read text, or the
 * row's fallback when that text is empty, through the row's target pointer, so the shared values
 * in SysShare and SystemInfo are filled in place.
 */
#include "app/core/Settings.h"

#include "app/core/SysShare.h"
#include "app/core/SystemInfo.h"

#include <iterator>

namespace {

// Missing keys give empty values; only the document and print values have
// defaults, the unit's particulars stay empty until the unit settings are saved.
const SettingRow Rows[] = {
    {"docInfo", "fontName", "宋体", &DocFontName},
    {"docInfo", "fontsize", "16", &DocFontSize},
    {"docInfo", "underline", "1", &DocUnderline},
    {"docInfo", "colorsplit", "1", &DocColorSplit},
    {"printinfo", "dyqmts", nullptr, &PrintSignHint},
    {"UnitInfo", "UnitName", nullptr, &SystemInfo.UnitName},
    {"UnitInfo", "UnitShortName", nullptr, &SystemInfo.UnitShortName},
    {"UnitInfo", "AskAddress", nullptr, &SystemInfo.AskAddress},
    {"UnitInfo", "FileShort", nullptr, &SystemInfo.FileShort},
    {"UnitInfo", "FileUnit", nullptr, &SystemInfo.FileUnit},
    {"UnitInfo", "AdminNo", nullptr, &SystemInfo.AdminNo},
    {"UnitInfo", "longDatetime", nullptr, &longDatetime},
    {"printinfo", "zt", "仿宋", &PrintBodyFontName},
    {"printinfo", "dx", "16", &PrintBodyFontSize},
    {"printinfo", "hj", nullptr, &PrintLineSpacing},
    {"printinfo", "gs", "带虚线", &PrintRuling},
    {"printinfo", "cs", "不打印", &PrintCountStyle},
    {"printinfo", "sj", "有", &PrintIndent},
    {"printinfo", "qm", "无", &PrintSignBlock},
    {"printinfo", "thqm", "无", &PrintSignLabel},
    {"printinfo", "blmc", nullptr, &PrintTitle},
    {"printinfo", "printline", nullptr, &PrintLine},
};

} // namespace

// count may be null; the row count comes from the array itself, so a row added to the table is
// counted with no other change.
const SettingRow *DwszSettingRows(int *count) {
  if (count) *count = int(std::size(Rows));
  return Rows;
}

void LoadDwszSettings(const QString &section) {
  const QString ini = DwszIni();
  for (const SettingRow &row : Rows) {
    const QString rowSection = QString::fromUtf8(row.section);
    // The section match ignores case, so "unitinfo" selects the same rows as "UnitInfo"; a section
    // no row names loads nothing and changes no value.
    if (!section.isEmpty() && rowSection.compare(section, Qt::CaseInsensitive) != 0) continue;
    QString value = ReadIniString(ini, rowSection, QString::fromUtf8(row.key));
    // An empty read value takes the fallback, e.g. an empty fontsize gives "16"; rows with a null
    // fallback keep the empty text.
    if (value.isEmpty() && row.fallback) value = QString::fromUtf8(row.fallback);
    *row.target = value;
  }
}
