#pragma once
// The plain settings of sys/dwsz.ini that the program loads at start: one
// table of section, key, default and the shared value it fills.
#include <QString>

struct SettingRow {
  const char *section;
  const char *key;
  const char *fallback;  // put in when the stored value is empty; null: none
  QString *target;
};

// Every row, in the order the values are read.
const SettingRow *DwszSettingRows(int *count);

// Reads the rows of one section ("UnitInfo") or, with an empty section, all
// rows of sys/dwsz.ini into their shared values.
void LoadDwszSettings(const QString &section = {});
