// The installation's database: made once from the schema script, never over
// an existing file, and never left half-made.
#include "app/core/InstallDb.h"

#include "platform/core/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
