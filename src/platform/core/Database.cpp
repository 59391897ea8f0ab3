// SQLCipher behind the small interface of Database.h. Every value travels as a
// bound parameter; every failure becomes a db::Error carrying SQLite's message.
#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include "platform/core/Database.h"
#include "platform/core/Utf8Text.h"
#include "platform/core/WholeFile.h"
#include "platform/core/WriteAccess.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace db {

namespace {

const int kBusyTimeoutMs = 5000;

QString sqliteMessage(sqlite3 *h) {
  return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
}

int primaryCode(sqlite3 *h) { return h ? (sqlite3_extended_errcode(h) & 0xff) : SQLITE_NOMEM; }

// A write the database file or its folder refused, said in Chinese: which
// file, and what stands in the way; SQLite's own text only as a detail.
QString writeFailureText(sqlite3 *h, int code, const QString &sqliteText) {
  const char *file = sqlite3_db_filename(h, "main");
  if (!file || !*file) return sqliteText;
  const QString path = QString::fromUtf8(file);
  QString why = code == SQLITE_FULL ? QStringLiteral("磁盘空间不足") : fsys::writeRefusal(path);
  QString text = QStringLiteral("无法写入数据库文件“%1”").arg(path);
  if (!why.isEmpty()) text += QStringLiteral("：") + why;
  return text + QStringLiteral("（详细信息：%1）").arg(sqliteText);
}

// Why a new database file could not be laid down: the full disk or the
// refused write in Chinese, SQLite's own text only as a detail.
QString createFailureText(const QString &path, int code, int sysErr, const QString &sqliteText) {
  const QString why = (code & 0xff) == SQLITE_FULL || sysErr == ENOSPC || sysErr == EDQUOT
                          ? QStringLiteral("磁盘空间不足")
                          : fsys::writeRefusal(path);
  const QString text = QStringLiteral("无法创建数据库文件“%1”：").arg(path);
  if (why.isEmpty()) return text + sqliteText;
  return text + why + QStringLiteral("（详细信息：%1）").arg(sqliteText);
}

// The handle's last failure as an Error that keeps SQLite's code.
Error sqliteError(sqlite3 *h) {
  const int code = primaryCode(h);
  const QString text = sqliteMessage(h);
  switch (h ? code : SQLITE_OK) {
  case SQLITE_READONLY:
  case SQLITE_CANTOPEN:
  case SQLITE_PERM:
  case SQLITE_FULL:
    return Error(writeFailureText(h, code, text), code);
  default:
    return Error(text, code);
  }
}

// Finalizes a prepared statement however the scope is left.
struct Statement {
  sqlite3_stmt *stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Opens a handle on path with the given flags and applies the key. The caller
// owns the handle; on failure it is closed and an Error thrown.
sqlite3 *openKeyed(const QString &path, const QString &key, int flags) {
  sqlite3 *h = nullptr;
  const QByteArray file = path.toUtf8();
  int rc = sqlite3_open_v2(file.constData(), &h, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString msg = sqliteMessage(h);
    const int code = primaryCode(h);
    sqlite3_close_v2(h);
    throw Error(QStringLiteral("无法打开数据库文件“%1”：%2").arg(path, msg), code);
  }
  sqlite3_extended_result_codes(h, 1);
  sqlite3_busy_timeout(h, kBusyTimeoutMs);
  if (!key.isEmpty()) {
    const QByteArray k = key.toUtf8();
    rc = sqlite3_key(h, k.constData(), k.size());
    if (rc != SQLITE_OK) {
      const QString msg = sqliteMessage(h);
      sqlite3_close_v2(h);
      throw Error(QStringLiteral("无法设置数据库密码：%1").arg(msg));
    }
  }
  return h;
}

// Reading the schema is the first access that decrypts a page: a wrong key or
// a file that is no database fails here.
void verifyReadable(sqlite3 *h, const QString &path) {
  char *err = nullptr;
  const int rc = sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    const QString msg = err ? QString::fromUtf8(err) : sqliteMessage(h);
    sqlite3_free(err);
    throw Error(QStringLiteral("无法打开数据库文件“%1”：%2").arg(path, msg), rc & 0xff);
  }
}

void bindValue(sqlite3 *h, sqlite3_stmt *stmt, int pos, const QVariant &v) {
  int rc = SQLITE_OK;
  if (!v.isValid() || v.isNull()) {
    rc = sqlite3_bind_null(stmt, pos);
  } else {
    switch (v.typeId()) {
    case QMetaType::Bool:
      rc = sqlite3_bind_int64(stmt, pos, v.toBool() ? 1 : 0);
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      rc = sqlite3_bind_int64(stmt, pos, v.toLongLong());
      break;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
      rc = sqlite3_bind_int64(stmt, pos, qint64(v.toULongLong()));
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      rc = sqlite3_bind_double(stmt, pos, v.toDouble());
      break;
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      rc = b.isEmpty() ? sqlite3_bind_zeroblob(stmt, pos, 0)
                       : sqlite3_bind_blob(stmt, pos, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      break;
    }
    default: {
      QString text;
      if (v.typeId() == QMetaType::QDate)
        text = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
      else if (v.typeId() == QMetaType::QDateTime)
        text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      else if (v.typeId() == QMetaType::QTime)
        text = v.toTime().toString(QStringLiteral("HH:mm:ss"));
      else if (v.typeId() == QMetaType::QString || v.canConvert<QString>())
        text = v.toString();
      else
        throw Error(QStringLiteral("参数%1的类型%2无法写入数据库").arg(pos).arg(
            QString::fromLatin1(v.typeName())));
      // A null QString is an empty text, not NULL: callers pass empty edit texts.
      static const char empty[] = "";
      const QByteArray u = text.toUtf8();
      rc = sqlite3_bind_text(stmt, pos, u.isEmpty() ? empty : u.constData(), int(u.size()),
                             SQLITE_TRANSIENT);
      break;
    }
    }
  }
  if (rc != SQLITE_OK) throw sqliteError(h);
}

QVariant columnValue(sqlite3_stmt *stmt, int col) {
  switch (sqlite3_column_type(stmt, col)) {
  case SQLITE_INTEGER:
    return QVariant(qlonglong(sqlite3_column_int64(stmt, col)));
  case SQLITE_FLOAT:
    return QVariant(sqlite3_column_double(stmt, col));
  case SQLITE_TEXT: {
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, col));
    return QVariant(Utf8ToText(QByteArrayView(p, sqlite3_column_bytes(stmt, col))));
  }
  case SQLITE_BLOB: {
    const auto *p = static_cast<const char *>(sqlite3_column_blob(stmt, col));
    return QVariant(QByteArray(p, sqlite3_column_bytes(stmt, col)));
  }
  default:
    return QVariant();
  }
}

// True when nothing but blanks, semicolons and comments is left of a text.
bool onlyTrailingNoise(const char *tail) {
  const char *p = tail;
  while (p && *p) {
    if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';') {
      ++p;
    } else if (p[0] == '-' && p[1] == '-') {
      while (*p && *p != '\n') ++p;
    } else if (p[0] == '/' && p[1] == '*') {
      const char *end = std::strstr(p + 2, "*/");
      if (!end) return true;
      p = end + 2;
    } else {
      return false;
    }
  }
  return true;
}

} // namespace

Error::Error(const QString &message, int code)
    : std::runtime_error(message.toUtf8().toStdString()), m_code(code) {}

// ---- RecordSet --------------------------------------------------------------

RecordSet::RecordSet(QStringList fields, QVector<QVector<QVariant>> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows)) {}

int RecordSet::fieldIndex(const QString &name) const {
  for (int i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant RecordSet::value(int row, int column) const {
  if (row < 0 || row >= m_rows.size()) return QVariant();
  const QVector<QVariant> &r = m_rows[row];
  if (column < 0 || column >= r.size()) return QVariant();
  return r[column];
}

QVariant RecordSet::value(int row, const QString &field) const {
  const int col = fieldIndex(field);
  if (col < 0) throw Error(QStringLiteral("记录集中没有字段“%1”").arg(field));
  return value(row, col);
}

// ---- Connection -------------------------------------------------------------

Connection::~Connection() { close(); }

void Connection::open(const ConnectionSettings &settings) {
  close();
  sqlite3 *h = openKeyed(settings.path, settings.key, SQLITE_OPEN_READWRITE);
  try {
    verifyReadable(h, settings.path);
  } catch (...) {
    sqlite3_close_v2(h);
    throw;
  }
  // Every page read is decrypted; a cache that holds the list's indexes keeps
  // searches over a large transcript table fast.
  sqlite3_exec(h, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
  m_db = h;
  m_settings = settings;
}

void Connection::close() {
  if (!m_db) return;
  sqlite3_close_v2(m_db);
  m_db = nullptr;
}

static sqlite3 *requireOpen(sqlite3 *h) {
  if (!h) throw Error(QStringLiteral("数据库未连接"));
  return h;
}

// Prepares one statement and binds its values; more than one statement in the
// text, or a count of values that differs from the placeholders, is refused.
static void prepare(sqlite3 *h, const QString &sql, const QVariantList &params, Statement &st) {
  const QByteArray text = sql.toUtf8();
  const char *tail = nullptr;
  if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st.stmt, &tail) != SQLITE_OK)
    throw sqliteError(h);
  if (!st.stmt) throw Error(QStringLiteral("空的SQL语句"));
  if (!onlyTrailingNoise(tail)) throw Error(QStringLiteral("一次只能执行一条SQL语句"));
  const int expected = sqlite3_bind_parameter_count(st.stmt);
  if (expected != params.size())
    throw Error(QStringLiteral("SQL语句需要%1个参数，给出了%2个").arg(expected).arg(params.size()));
  for (int i = 0; i < params.size(); ++i) bindValue(h, st.stmt, i + 1, params[i]);
}

void Connection::exec(const QString &sql, const QVariantList &params) {
  sqlite3 *h = requireOpen(m_db);
  Statement st;
  prepare(h, sql, params, st);
  int rc;
  while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) throw sqliteError(h);
}

RecordSet Connection::query(const QString &sql, const QVariantList &params) {
  sqlite3 *h = requireOpen(m_db);
  Statement st;
  prepare(h, sql, params, st);
  const int cols = sqlite3_column_count(st.stmt);
  QStringList fields;
  fields.reserve(cols);
  for (int c = 0; c < cols; ++c) fields << QString::fromUtf8(sqlite3_column_name(st.stmt, c));
  QVector<QVector<QVariant>> rows;
  int rc;
  while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    QVector<QVariant> row;
    row.reserve(cols);
    for (int c = 0; c < cols; ++c) row << columnValue(st.stmt, c);
    rows << row;
  }
  if (rc != SQLITE_DONE) throw sqliteError(h);
  return RecordSet(fields, rows);
}

void Connection::execScript(const QString &sql) {
  sqlite3 *h = requireOpen(m_db);
  const QByteArray text = sql.toUtf8();
  char *err = nullptr;
  if (sqlite3_exec(h, text.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
    const QString msg = err ? QString::fromUtf8(err) : sqliteMessage(h);
    sqlite3_free(err);
    throw Error(msg, primaryCode(h));
  }
}

qint64 Connection::lastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

int Connection::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

// IMMEDIATE takes the write lock at once, so two connections of this process
// never deadlock while upgrading a read lock.
void Connection::begin() { exec(QStringLiteral("BEGIN IMMEDIATE")); }

void Connection::commit() { exec(QStringLiteral("COMMIT")); }

void Connection::rollback() {
  if (!inTransaction()) return;
  sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Connection::inTransaction() const { return m_db && sqlite3_get_autocommit(m_db) == 0; }

namespace {

// What a failed write of the backup means to the user: SQLite's code, and
// for a failed write the system's own reason.
QString backupFailureReason(int code, sqlite3 *dst) {
  const int sysErr = dst ? sqlite3_system_errno(dst) : 0;
  if ((code & 0xff) == SQLITE_FULL || sysErr == ENOSPC || sysErr == EDQUOT)
    return QStringLiteral("磁盘空间不足");
  if (sysErr == EFBIG) return QStringLiteral("备份文件超出了系统允许的文件大小");
  switch (code & 0xff) {
  case SQLITE_CANTOPEN:
  case SQLITE_PERM:
  case SQLITE_READONLY:
    return QStringLiteral("无法在备份文件夹中写入文件");
  case SQLITE_IOERR:
    return QStringLiteral("写入备份文件时出错（%1）")
        .arg(QString::fromLocal8Bit(sysErr ? std::strerror(sysErr) : sqlite3_errstr(code)));
  default:
    // The backup step's own code: the destination handle need not carry it.
    return QString::fromUtf8(code != SQLITE_OK ? sqlite3_errstr(code) : sqlite3_errmsg(dst));
  }
}

// The database and its copies hold every transcript: a new file is made
// owner-only before SQLite opens it, and SQLite gives its journal the same mode.
void makePrivateFile(const QString &path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

// The copy in the making and the rollback journal SQLite keeps beside it.
void removeBackupParts(const QString &part) {
  QFile::remove(part);
  QFile::remove(part + QStringLiteral("-journal"));
}

} // namespace

void Connection::backupTo(const QString &path) {
  sqlite3 *src = requireOpen(m_db);
  // The copy goes to a file of its own first, so a failure never spoils an
  // earlier backup of the same name; it then replaces that backup in one step.
  // Its name is none a user gives: what a stopped backup left under it is
  // taken away by the next backup.
  const QString part = path + QStringLiteral(".tarvelon-part");
  removeBackupParts(part);
  makePrivateFile(part);
  QString failure;
  sqlite3 *dst = nullptr;
  try {
    dst = openKeyed(part, m_settings.key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  } catch (const Error &e) {
    failure = backupFailureReason(e.code() ? e.code() : SQLITE_CANTOPEN, nullptr);
  }
  if (dst) {
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
      failure = backupFailureReason(sqlite3_extended_errcode(dst), dst);
    } else {
      const int rc = sqlite3_backup_step(b, -1);
      const int finish = sqlite3_backup_finish(b);
      if (rc != SQLITE_DONE)
        failure = backupFailureReason(rc, dst);
      else if (finish != SQLITE_OK)
        failure = backupFailureReason(finish, dst);
    }
    if (sqlite3_close_v2(dst) != SQLITE_OK && failure.isEmpty())
      failure = QStringLiteral("无法关闭备份文件“%1”").arg(path);
  }
  if (failure.isEmpty() &&
      std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
    failure = QStringLiteral("无法写入备份文件“%1”（%2）").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
  if (!failure.isEmpty()) {
    removeBackupParts(part);
    throw Error(failure);
  }
  fsys::syncFolder(QFileInfo(path).absolutePath());
}

void Connection::create(const ConnectionSettings &settings) {
  if (QFileInfo::exists(settings.path))
    throw Error(QStringLiteral("数据库文件“%1”已存在").arg(settings.path));
  makePrivateFile(settings.path);
  sqlite3 *h = nullptr;
  try {
    h = openKeyed(settings.path, settings.key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  } catch (const Error &) {
    QFile::remove(settings.path);
    throw;
  }
  // SQLite writes nothing until the first change; one write lays down the first
  // page, keyed, so the new file already refuses a wrong key.
  char *err = nullptr;
  const int rc = sqlite3_exec(h, "CREATE TABLE tarvelon_init(x); DROP TABLE tarvelon_init;",
                              nullptr, nullptr, &err);
  const QString msg = rc == SQLITE_OK ? QString()
                                      : (err ? QString::fromUtf8(err) : sqliteMessage(h));
  const int sysErr = sqlite3_system_errno(h);
  sqlite3_free(err);
  sqlite3_close_v2(h);
  if (rc != SQLITE_OK) {
    const QString text = createFailureText(settings.path, rc, sysErr, msg);
    QFile::remove(settings.path);
    throw Error(text, rc & 0xff);
  }
}

} // namespace db
