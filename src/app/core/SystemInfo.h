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
// The database key of the program's own ini file is not cipher text: nothing
// else opens the database, so the program cannot go on.
class DamagedSetting : public std::runtime_error {
public:
  DamagedSetting(const QString &file, const QString &section, const QString &key);
  // Which file and key, in Chinese; never the value, which may be a password.
  QString message() const { return QString::fromUtf8(what()); }
};
// Fills the settings record. Any other value that is not cipher text (the
// last user, the version mark, ...) is reset to its default in the file,
// whose other lines, the key's among them, stay byte for byte; what was
// reset is returned as one message for the user, "" when nothing was.
// Throws DamagedSetting for a damaged database key.
QString LoadSystemInfo();
// What to do when the database key of the program's ini file is lost or
// damaged: the database and every backup open with that key only, so the
// file is put back from an intact copy (one lies beside each backup).
QString DatabaseKeyAdvice();
// Stores a value of the program's own ini file enciphered, only when the file
// does not already hold it. When the file cannot be written, nothing is
// written and the first such failure of the run gives the message that the
// settings cannot be saved; later ones, and a success, give "".
QString SaveProgramSetting(const QString &section, const QString &key, const QString &plain);
QString GetLocalIP();

QString ReadIniString(const QString &path, const QString &section, const QString &key);
// why, when given, receives what stood in the way of a failed write.
bool WriteIniString(const QString &path, const QString &section, const QString &key,
                    const QString &value, QString *why = nullptr);
// A dictionary list: the values of a section's keys in file order.
QStringList ReadDictList(const QString &path, const QString &section);
