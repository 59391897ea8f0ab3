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
                    const QString &value) {
  return ini::writeString(path, section, key, value);
}

QStringList ReadDictList(const QString &path, const QString &section) {
  return ini::sectionValues(path, section);
}

namespace {

bool isDatabaseKey(const QString &section, const QString &key) {
  return section.compare(QLatin1String("LocalParams"), Qt::CaseInsensitive) == 0 &&
         key.compare(QLatin1String("DBPassword"), Qt::CaseInsensitive) == 0;
}

} // namespace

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
          (QStringLiteral("程序设置文件“%1”已损坏：节[%2]中的“%3”不是有效的加密值。").arg(file, section, key) +
           (isDatabaseKey(section, key) ? DatabaseKeyAdvice()
                                        : QStringLiteral("请删除该项或整个文件后重新启动程序。")))
              .toStdString()) {}

namespace {

// A value of the program's own ini file. The default stands in enciphered
// for a missing key and is deciphered like a stored value, so a missing key
// gives the plain default and a key with an empty value gives an empty text.
QString readEnciphered(const QString &section, const QString &key, const QString &plainDefault) {
  const QString stored = ini::readString(SystemInfo.IniFile, section, key,
                                         EncryptStr(plainDefault, QLatin1String(CipherKey)));
  try {
    return DecryptStr(stored, QLatin1String(CipherKey));
  } catch (const std::invalid_argument &) {
    throw DamagedSetting(SystemInfo.IniFile, section, key);
  }
}

} // namespace

void LoadSystemInfo() {
  SystemInfo = TSystemInfo();
  SystemInfo.IniFile = ProgramIniFile();
  SystemInfo.DBPassword = readEnciphered(QStringLiteral("LocalParams"), QStringLiteral("DBPassword"),
                                         QStringLiteral("wyrm"));
  SystemInfo.Version = readEnciphered(QStringLiteral("Data"), QStringLiteral("version"),
                                      QStringLiteral("060820"));
  SystemInfo.UserNo = readEnciphered(QStringLiteral("Login"), QStringLiteral("UserNo"),
                                     QStringLiteral("wyrm"));
  SystemInfo.StartTime = QDateTime::currentDateTime();
  SystemInfo.LocalIP = GetLocalIP();
  SystemInfo.SkinId = readEnciphered(QStringLiteral("Skin"), QStringLiteral("Skinid"),
                                     QStringLiteral("1"));
  SystemInfo.DbSaveType = readEnciphered(QStringLiteral("DbSaveType"), QStringLiteral("type"),
                                         QLatin1String(CipherKey));

  LoadDwszSettings(QStringLiteral("UnitInfo"));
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
