#pragma once
// The settings record, filled once at start-up from the program's own ini
// file (enciphered values) and the unit section of sys/dwsz.ini, and the
// single-value ini access every window uses.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <stdexcept>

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
// A value of the program's own ini file that is not cipher text.
class DamagedSetting : public std::runtime_error {
public:
  DamagedSetting(const QString &file, const QString &section, const QString &key);
  // Which file and key, in Chinese; never the value, which may be a password.
  QString message() const { return QString::fromUtf8(what()); }
};
void LoadSystemInfo();  // throws DamagedSetting
// What to do when the database key of the program's ini file is lost or
// damaged: the database and every backup open with that key only, so the
// file is put back from an intact copy (one lies beside each backup).
QString DatabaseKeyAdvice();
QString GetLocalIP();

QString ReadIniString(const QString &path, const QString &section, const QString &key);
bool WriteIniString(const QString &path, const QString &section, const QString &key,
                    const QString &value);
// A dictionary list: the values of a section's keys in file order.
QStringList ReadDictList(const QString &path, const QString &section);
