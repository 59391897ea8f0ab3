// The installation's database: made once from the schema script, never over
// an existing file, and never left half-made.
#include "app/core/InstallDb.h"

#include "app/core/Cipher.h"
#include "app/core/ProgramFolder.h"
#include "app/core/SystemInfo.h"
#include "platform/core/Database.h"
#include "platform/core/WriteAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

static QString readSchema(const QString &schemaPath) {
  QFile f(schemaPath);
  if (!f.open(QIODevice::ReadOnly))
    throw db::Error(QStringLiteral("无法读取数据库结构文件“%1”：%2").arg(schemaPath, f.errorString()));
  return QString::fromUtf8(f.readAll());
}

static void removeDatabaseFiles(const QString &dbPath) {
  QFile::remove(dbPath);
  QFile::remove(dbPath + QStringLiteral("-journal"));
}

bool CreateDatabaseIfMissing(const QString &dbPath, const QString &key, const QString &schemaPath) {
  if (QFileInfo::exists(dbPath)) return false;
  const QString schema = readSchema(schemaPath);
  QDir().mkpath(QFileInfo(dbPath).absolutePath());

  const db::ConnectionSettings settings{dbPath, key};
  db::Connection::create(settings);
  try {
    db::Connection c;
    c.open(settings);
    db::Transaction t(c);
    c.execScript(schema);
    t.commit();
  } catch (const std::exception &e) {
    removeDatabaseFiles(dbPath);
    throw db::Error(QStringLiteral("无法创建数据库：%1").arg(QString::fromUtf8(e.what())));
  }
  return true;
}

namespace {

// 256 random bits from the system's generator, as hex text.
QString newDatabaseKey() {
  QByteArray bytes(32, '\0');
  QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bytes.data()),
                                       reinterpret_cast<quint32 *>(bytes.data() + bytes.size()));
  return QString::fromLatin1(bytes.toHex());
}

const QString KeySection = QStringLiteral("LocalParams");
const QString KeyName = QStringLiteral("DBPassword");

void writeEnciphered(const QString &section, const QString &key, const QString &plain) {
  if (WriteIniString(SystemInfo.IniFile, section, key, EncryptStr(plain, QLatin1String(CipherKey)))) return;
  throw FolderNotWritable(FileWriteFailure(SystemInfo.IniFile));
}

// An installation from before keyed its database with the built-in default,
// which SystemInfo holds when the ini gives no key.
bool opensWithoutStoredKey(const QString &dbPath) {
  try {
    db::Connection c;
    c.open({dbPath, SystemInfo.DBPassword});
    return true;
  } catch (const db::Error &) {
    return false;
  }
}

} // namespace

InstallState PrepareInstallation() {
  const QString dbPath = LocalDatabasePath();
  const bool hasKey = !ReadIniString(SystemInfo.IniFile, KeySection, KeyName).isEmpty();
  if (QFileInfo::exists(dbPath)) {
    if (hasKey || opensWithoutStoredKey(dbPath)) return InstallState::Ready;
    return QFileInfo::exists(SystemInfo.IniFile) ? InstallState::KeyMissing : InstallState::KeyFileMissing;
  }
  // A key without its database: a lost database, never replaced by an empty one.
  if (hasKey) return InstallState::Ready;

  // Told before anything is made: a folder the program may not write in.
  for (const QString &path : {dbPath, SystemInfo.IniFile}) {
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) continue;  // made with the database
    if (!fsys::writeRefusal(path).isEmpty()) throw FolderNotWritable(FileWriteFailure(path));
  }
  const QString key = newDatabaseKey();
  CreateDatabaseIfMissing(dbPath, key, ProgramPath(QStringLiteral("data/schema.sql")));
  try {
    writeEnciphered(KeySection, KeyName, key);
  } catch (const FolderNotWritable &) {
    removeDatabaseFiles(dbPath);  // a database nobody holds the key of
    throw;
  }
  SystemInfo.DBPassword = key;
  // The login then offers the one account a new installation has.
  const QString builtInUser = QStringLiteral("admin");
  try {
    writeEnciphered(QStringLiteral("Login"), QStringLiteral("UserNo"), builtInUser);
  } catch (const FolderNotWritable &) {
    // The key is stored; the user number only saves typing.
  }
  SystemInfo.UserNo = builtInUser;
  return InstallState::Created;
}
