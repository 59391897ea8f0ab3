// The installation's database: made once from the schema script, never over
// an existing file, and never left half-made.
#include "app/core/InstallDb.h"

#include "app/core/Cipher.h"
#include "app/core/ProgramFolder.h"
#include "app/core/SystemInfo.h"
#include "platform/core/Database.h"
#include "platform/core/StopPoint.h"
#include "platform/core/WholeFile.h"
#include "platform/core/WriteAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

static QString readSchema(const QString &schemaPath) {
  QFile f(schemaPath);
  if (!f.open(QIODevice::ReadOnly))
    throw db::Error(QStringLiteral("无法读取数据库结构文件“%1”：%2").arg(schemaPath, f.errorString()));
  return QString::fromUtf8(f.readAll());
}

// True when there was anything to remove.
static bool removeDatabaseFiles(const QString &dbPath) {
  bool found = false;
  for (const QString &file : {dbPath, dbPath + QStringLiteral("-journal")})
    found = QFile::remove(file) || found;
  return found;
}

bool CreateDatabaseIfMissing(const QString &dbPath, const QString &key, const QString &schemaPath) {
  if (QFileInfo::exists(dbPath)) return false;
  const QString schema = readSchema(schemaPath);
  fsys::makeOwnerOnlyFolder(QFileInfo(dbPath).absolutePath());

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
  QString why;
  if (WriteIniString(SystemInfo.IniFile, section, key, EncryptStr(plain, QLatin1String(CipherKey)), &why)) return;
  throw FolderNotWritable(FileWriteFailure(SystemInfo.IniFile, why));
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

// Only the owner reads the database and the key; files from an older
// installation, made readable by everyone, are narrowed at every start.
void narrowModes(const QString &dbPath) {
  for (const QString &file : {dbPath, dbPath + QStringLiteral("-journal"), dbPath + QStringLiteral("-wal"),
                              SystemInfo.IniFile})
    fsys::makeOwnerOnly(file);
}

} // namespace

QString NewDatabasePath() { return LocalDatabasePath() + QStringLiteral(".tarvelon-new"); }

namespace {

// Where a first start builds its database before it becomes the new one.
QString BuildingDatabasePath() { return LocalDatabasePath() + QStringLiteral(".tarvelon-making"); }

const QString LoginSection = QStringLiteral("Login");
const QString UserNoName = QStringLiteral("UserNo");

// A first start stopped once its database and key were in place, before it
// offered the built-in user: nobody has logged in to that database (each
// login logs a row and stores its user number), and no user number is stored.
bool firstStartUnfinished(const QString &dbPath) {
  if (!ReadIniString(SystemInfo.IniFile, LoginSection, UserNoName).isEmpty()) return false;
  try {
    db::Connection c;
    c.open({dbPath, SystemInfo.DBPassword});
    return c.query(QStringLiteral("select count(*) from sysLog")).value(0, 0).toLongLong() == 0;
  } catch (const db::Error &) {
    return false;  // a database the key does not open is the login's to report
  }
}

// The last step of a first start: the login then offers the one account a
// new installation has.
InstallState offerBuiltInUser() {
  const QString builtInUser = QStringLiteral("admin");
  try {
    writeEnciphered(LoginSection, UserNoName, builtInUser);
  } catch (const FolderNotWritable &) {
    // The key is stored; the user number only saves typing.
  }
  SystemInfo.UserNo = builtInUser;
  return InstallState::Created;
}

void renameOrThrow(const QString &from, const QString &to) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return;
  throw db::Error(QStringLiteral("无法把数据库文件“%1”改名为“%2”：%3")
                      .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                           QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

InstallState PrepareInstallation() {
  const QString dbPath = LocalDatabasePath();
  const QString newDb = NewDatabasePath();
  const QString building = BuildingDatabasePath();
  const bool hasKey = !ReadIniString(SystemInfo.IniFile, KeySection, KeyName).isEmpty();
  // A database under its temporary name marks a first start that stopped
  // half-way: it never held anything, and the first start begins again. The
  // mark stays until the database is in place, so a start stopped while it
  // begins again is still known for one the next time.
  const bool interrupted = QFileInfo::exists(newDb);
  removeDatabaseFiles(building);
  narrowModes(dbPath);
  if (QFileInfo::exists(dbPath)) {
    removeDatabaseFiles(newDb);
    if (hasKey && firstStartUnfinished(dbPath)) return offerBuiltInUser();
    if (hasKey || opensWithoutStoredKey(dbPath)) return InstallState::Ready;
    return QFileInfo::exists(SystemInfo.IniFile) ? InstallState::KeyMissing : InstallState::KeyFileMissing;
  }
  // A key without its database: a lost database, never replaced by an empty
  // one. Only a first start stopped after storing its key goes on with it.
  if (hasKey && !interrupted) return InstallState::Ready;

  // Told before anything is made: a folder the program may not write in.
  for (const QString &path : {dbPath, SystemInfo.IniFile}) {
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) continue;  // made with the database
    if (!fsys::writeRefusal(path).isEmpty()) throw FolderNotWritable(FileWriteFailure(path));
  }
  // All or nothing: the database is built under one temporary name and takes
  // the other (in place of what a stopped start left there) only when whole;
  // then the key is stored, and only then does the database take its name. A
  // stop anywhere before leaves no database at its name and, once the key is
  // stored, the mark beside it, so the next start begins again with that key.
  const QString key = hasKey ? SystemInfo.DBPassword : newDatabaseKey();
  if (!CreateDatabaseIfMissing(building, key, ProgramPath(QStringLiteral("data/schema.sql"))))
    throw db::Error(QStringLiteral("无法清除上次未完成的首次启动留下的文件“%1”").arg(QDir::toNativeSeparators(building)));
  fsys::stopHereIfAsked("database-built");
  // A journal of the half-made database would be played back into the new one.
  QFile::remove(newDb + QStringLiteral("-journal"));
  try {
    renameOrThrow(building, newDb);
  } catch (const db::Error &) {
    removeDatabaseFiles(building);
    throw;
  }
  fsys::stopHereIfAsked("database-made");
  if (!hasKey) {
    try {
      writeEnciphered(KeySection, KeyName, key);
    } catch (const FolderNotWritable &) {
      removeDatabaseFiles(newDb);  // a database nobody holds the key of
      throw;
    }
  }
  fsys::stopHereIfAsked("key-written");
  // Left under its temporary name when this fails: the next start begins
  // again with the stored key.
  renameOrThrow(newDb, dbPath);
  fsys::syncFolder(QFileInfo(dbPath).absolutePath());
  fsys::stopHereIfAsked("database-placed");
  SystemInfo.DBPassword = key;
  return offerBuiltInUser();
}
