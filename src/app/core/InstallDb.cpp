// The installation's database: made once from the schema script, never over
// an existing file, and never left half-made.
#include "app/core/InstallDb.h"

#include "app/core/Cipher.h"
#include "app/core/ProgramFolder.h"
#include "app/core/SystemInfo.h"
#include "platform/core/Database.h"
#include "platform/core/WholeFile.h"
#include "platform/core/WriteAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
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

// A test stops the program here as a power cut would (nothing cleaned up,
// nothing flushed by the program), to see that the next start recovers.
void stopHereIfAsked(const char *step) {
  static const QByteArray asked = qgetenv("TARVELON_STOP_AT");
  if (!asked.isEmpty() && asked == step) std::raise(SIGKILL);
}

// Only the owner reads the database and the key; files from an older
// installation, made readable by everyone, are narrowed at every start.
void narrowModes(const QString &dbPath) {
  for (const QString &file : {dbPath, dbPath + QStringLiteral("-journal"), dbPath + QStringLiteral("-wal"),
                              SystemInfo.IniFile})
    fsys::makeOwnerOnly(file);
}

} // namespace

QString NewDatabasePath() { return LocalDatabasePath() + QStringLiteral(".new"); }

InstallState PrepareInstallation() {
  const QString dbPath = LocalDatabasePath();
  const QString newDb = NewDatabasePath();
  const bool hasKey = !ReadIniString(SystemInfo.IniFile, KeySection, KeyName).isEmpty();
  // A first start that stopped half-way left a database under its temporary
  // name: it never held anything, and the first start begins again.
  const bool interrupted = removeDatabaseFiles(newDb);
  narrowModes(dbPath);
  if (QFileInfo::exists(dbPath)) {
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
  // All or nothing: the database is made under a temporary name, the key is
  // stored, and only then does the database take its name. A stop anywhere
  // before leaves no database at its name, so the next start begins again.
  const QString key = hasKey ? SystemInfo.DBPassword : newDatabaseKey();
  if (!CreateDatabaseIfMissing(newDb, key, ProgramPath(QStringLiteral("data/schema.sql"))))
    throw db::Error(QStringLiteral("无法清除上次未完成的首次启动留下的文件“%1”").arg(QDir::toNativeSeparators(newDb)));
  stopHereIfAsked("database-made");
  if (!hasKey) {
    try {
      writeEnciphered(KeySection, KeyName, key);
    } catch (const FolderNotWritable &) {
      removeDatabaseFiles(newDb);  // a database nobody holds the key of
      throw;
    }
  }
  stopHereIfAsked("key-written");
  if (std::rename(QFile::encodeName(newDb).constData(), QFile::encodeName(dbPath).constData()) != 0) {
    // Left under its temporary name: the next start begins again with the stored key.
    throw db::Error(QStringLiteral("无法把数据库文件“%1”改名为“%2”：%3")
                        .arg(QDir::toNativeSeparators(newDb), QDir::toNativeSeparators(dbPath),
                             QString::fromLocal8Bit(std::strerror(errno))));
  }
  fsys::syncFolder(QFileInfo(dbPath).absolutePath());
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
