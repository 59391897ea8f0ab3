#include "app/core/SystemInfo.h"

#include "app/core/Cipher.h"
#include "app/core/ProgramFolder.h"
#include "app/core/Settings.h"

#include "platform/core/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

TSystemInfo SystemInfo;

QString ReadIniString(const QString &path, const QString &section, const QString &key) {
  return ini::readString(path, section, key);
}

bool WriteIniString(const QString &path, const QString &section, const QString &key,
                    const QString &value, QString *why) {
  return ini::writeString(path, section, key, value, why);
}

QStringList ReadDictList(const QString &path, const QString &section) {
  return ini::sectionValues(path, section);
}

QString DatabaseKeyAdvice() {
  const QString ini = QFileInfo(ProgramIniFile()).fileName();
  return QStringLiteral("没有这个数据库密码，数据库 %1 及其备份都无法打开。"
                        "请把该文件的完好副本放回原处（文件夹 %2 中每份备份旁边的“日期%3”就是一份，"
                        "放回时改名为 %3），然后重新启动程序。")
      .arg(QDir::toNativeSeparators(LocalDatabasePath()),
           QDir::toNativeSeparators(ProgramPath(QStringLiteral("backup"))), ini);
}

DamagedSetting::DamagedSetting(const QString &file, const QString &section, const QString &key)
    : std::runtime_error(
          (QStringLiteral("程序设置文件“%1”已损坏：节[%2]中的“%3”不是有效的加密值。")
               .arg(QDir::toNativeSeparators(file), section, key) +
           DatabaseKeyAdvice())
              .toStdString()) {}

namespace {

// Told once a run: the settings cannot be saved in the program's folder.
bool unsavedSettingsTold = false;

// why: what the failed write said stood in the way.
QString unsavedSettingsText(const QString &why) {
  return QStringLiteral("无法保存本程序的设置（如上次登录的用户编号）：%1。程序照常运行，但这些设置不会保存。")
             .arg(FileWriteFailure(SystemInfo.IniFile, why)) +
         ProgramFolderWriteAdviceFor(SystemInfo.IniFile);
}

struct StoredSetting {
  const char *section;
  const char *key;
  QString plainDefault;
  QString *target;
};

QString cipherKey() { return QLatin1String(CipherKey); }

// A value of the program's own ini file. The default stands in enciphered
// for a missing key and is deciphered like a stored value, so a missing key
// gives the plain default and a key with an empty value gives an empty text.
// False when the stored text is no cipher text.
bool readEnciphered(const StoredSetting &s) {
  const QString section = QString::fromLatin1(s.section);
  const QString key = QString::fromLatin1(s.key);
  const QString stored =
      ini::readString(SystemInfo.IniFile, section, key, EncryptStr(s.plainDefault, cipherKey()));
  try {
    *s.target = DecryptStr(stored, cipherKey());
    return true;
  } catch (const std::invalid_argument &) {
    *s.target = s.plainDefault;
    return false;
  }
}

} // namespace

QString LoadSystemInfo() {
  SystemInfo = TSystemInfo();
  unsavedSettingsTold = false;
  SystemInfo.IniFile = ProgramIniFile();
  const StoredSetting databaseKey{"LocalParams", "DBPassword", QStringLiteral("wyrm"), &SystemInfo.DBPassword};
  if (!readEnciphered(databaseKey))
    throw DamagedSetting(SystemInfo.IniFile, QStringLiteral("LocalParams"), QStringLiteral("DBPassword"));

  // Values the program can do without: a damaged one is put back to its default.
  const StoredSetting others[] = {
      {"Data", "version", QStringLiteral("060820"), &SystemInfo.Version},
      {"Login", "UserNo", QStringLiteral("wyrm"), &SystemInfo.UserNo},
      {"Skin", "Skinid", QStringLiteral("1"), &SystemInfo.SkinId},
      {"DbSaveType", "type", cipherKey(), &SystemInfo.DbSaveType},
  };
  QStringList reset;
  bool saved = true;
  QString why;
  for (const StoredSetting &s : others) {
    if (readEnciphered(s)) continue;
    reset << QStringLiteral("节[%1]中的“%2”").arg(QLatin1String(s.section), QLatin1String(s.key));
    QString refused;
    if (!ini::writeString(SystemInfo.IniFile, QString::fromLatin1(s.section), QString::fromLatin1(s.key),
                          EncryptStr(s.plainDefault, cipherKey()), &refused)) {
      saved = false;
      why = refused;
    }
  }
  SystemInfo.StartTime = QDateTime::currentDateTime();
  SystemInfo.LocalIP = GetLocalIP();
  LoadDwszSettings(QStringLiteral("UnitInfo"));
  if (reset.isEmpty()) return {};

  QString notice = QStringLiteral("程序设置文件“%1”已损坏：%2不是有效的加密值，已恢复为默认值。\n\n"
                                  "这个文件还保存着数据库的密码，没有它，数据库及其备份都无法打开，请妥善保管。")
                       .arg(QDir::toNativeSeparators(SystemInfo.IniFile), reset.join(QStringLiteral("、")));
  if (!saved) {
    notice += QStringLiteral("\n\n") + unsavedSettingsText(why);
    unsavedSettingsTold = true;
  }
  return notice;
}

QString SaveProgramSetting(const QString &section, const QString &key, const QString &plain) {
  const QString stored = ini::readString(SystemInfo.IniFile, section, key);
  try {
    if (!stored.isEmpty() && DecryptStr(stored, cipherKey()) == plain) return {};
  } catch (const std::invalid_argument &) {
    // Written anew below.
  }
  QString why;
  if (ini::writeString(SystemInfo.IniFile, section, key, EncryptStr(plain, cipherKey()), &why)) return {};
  if (unsavedSettingsTold) return {};
  unsavedSettingsTold = true;
  return unsavedSettingsText(why);
}

QString GetLocalIP() {
  QString result;
  ifaddrs *list = nullptr;
  if (getifaddrs(&list) != 0) return result;
  // Every address in turn; the last one listed is what remains.
  for (ifaddrs *it = list; it; it = it->ifa_next) {
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
    if ((it->ifa_flags & IFF_LOOPBACK) || !(it->ifa_flags & IFF_UP)) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto *addr = reinterpret_cast<const sockaddr_in *>(it->ifa_addr);
    if (inet_ntop(AF_INET, &addr->sin_addr, text, sizeof text))
      result = QString::fromLatin1(text);
  }
  freeifaddrs(list);
  return result;
}
