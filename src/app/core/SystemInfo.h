#pragma once
// The settings record, filled once at start-up from the program's own ini
// file (enciphered values) and the unit section of sys/dwsz.ini, and the
// single-value ini access every window uses.
#include <QDateTime>
#include <QString>
#include <QStringList>

struct TSystemInfo {
  QString IniFile;
  QString UnitName, UnitShortName, AskAddress, FileShort, FileUnit, AdminNo;
  QString DBPassword;
  QString UserNo;
  QDateTime StartTime;
  QString LocalIP;
  QString SkinId;
  QString DbSaveType;
  QString Version;
};
extern TSystemInfo SystemInfo;
void LoadSystemInfo();  // throws std::invalid_argument when an ini value is not hex text
QString GetLocalIP();

QString ReadIniString(const QString &path, const QString &section, const QString &key);
bool WriteIniString(const QString &path, const QString &section, const QString &key,
                    const QString &value);
// A dictionary list: the values of a section's keys in file order.
QStringList ReadDictList(const QString &path, const QString &section);
