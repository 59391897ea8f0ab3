// The installation's database: made once from the schema script, never over
// an existing file, and never left half-made.
#include "app/core/InstallDb.h"

#include "app/core/Cipher.h"
#include "app/core/ProgramFolder.h"
#include "app/core/SystemInfo.h"
#include "platform/core/Database.h"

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

} // namespace

bool InstallDatabase(const QString &programIni) {
  const QString dbPath = LocalDatabasePath();
  if (QFileInfo::exists(dbPath)) return false;
  // A key already in the ini is kept: a backup made under it must stay
  // usable if it is ever put back in place of a lost database.
  QString key = ReadIniString(programIni, QStringLiteral("LocalParams"), QStringLiteral("DBPassword"));
  if (key.isEmpty()) {
    key = newDatabaseKey();
    if (!WriteIniString(programIni, QStringLiteral("LocalParams"), QStringLiteral("DBPassword"),
                        EncryptStr(key, QLatin1String(CipherKey))))
      throw db::Error(QStringLiteral("无法把数据库密码写入文件“%1”").arg(programIni));
  } else {
    key = DecryptStr(key, QLatin1String(CipherKey));
  }
  SystemInfo.DBPassword = key;
  return CreateDatabaseIfMissing(dbPath, key, ProgramPath(QStringLiteral("data/schema.sql")));
}
