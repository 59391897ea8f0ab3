#pragma once
// A small data-access layer over SQLCipher: a keyed connection, statements
// whose values are always bound as parameters, transactions, and a record set
// with named fields. Every failure is thrown as db::Error.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <stdexcept>

struct sqlite3;

namespace db {

class Error : public std::runtime_error {
public:
  // code: SQLite's primary result code when SQLite failed, else 0.
  explicit Error(const QString &message, int code = 0);
  QString message() const { return QString::fromUtf8(what()); }
  int code() const { return m_code; }
private:
  int m_code = 0;
};

// Where the database is and the key that opens it.
struct ConnectionSettings {
  QString path;
  QString key;
  bool isEmpty() const { return path.isEmpty(); }
  bool operator==(const ConnectionSettings &o) const { return path == o.path && key == o.key; }
};

// Rows of a finished query. Field names match without regard to case.
class RecordSet {
public:
  RecordSet() = default;
  RecordSet(QStringList fields, QVector<QVector<QVariant>> rows);

  int count() const { return int(m_rows.size()); }
  bool isEmpty() const { return m_rows.isEmpty(); }
  const QStringList &fieldNames() const { return m_fields; }
  int fieldIndex(const QString &name) const;  // -1 when there is no such field
  QVariant value(int row, int column) const;
  QVariant value(int row, const QString &field) const;  // throws on an unknown field

  // Forward reading, as a data set is read: first() / eof() / next() / field().
  void first() { m_cursor = 0; }
  bool eof() const { return m_cursor >= m_rows.size(); }
  void next() { ++m_cursor; }
  QVariant field(const QString &name) const { return value(m_cursor, name); }
  QString text(const QString &name) const { return field(name).toString(); }

private:
  QStringList m_fields;
  QVector<QVector<QVariant>> m_rows;
  int m_cursor = 0;
};

class Connection {
public:
  Connection() = default;
  ~Connection();
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;

  // Opens an existing database file with its key. A missing file or a wrong
  // key fails here, never later.
  void open(const ConnectionSettings &settings);
  bool isOpen() const { return m_db != nullptr; }
  void close();
  const ConnectionSettings &settings() const { return m_settings; }

  // Values bind in order to the statement's "?" placeholders:
  // int/qlonglong/bool as integers, double as real, QString as text,
  // QByteArray as blob, a null QVariant as NULL.
  void exec(const QString &sql, const QVariantList &params = {});
  RecordSet query(const QString &sql, const QVariantList &params = {});
  // Runs several statements without parameters (schema scripts).
  void execScript(const QString &sql);

  qint64 lastInsertId() const;
  int changes() const;  // rows changed by the last statement

  void begin();
  void commit();
  void rollback();  // never throws
  bool inTransaction() const;

  // A consistent copy of the open database into file path (SQLite's online
  // backup), keyed like this one and readable by its owner only. A failure
  // leaves no partial file behind and an earlier file at path as it was; it
  // is thrown with its reason in Chinese ("磁盘空间不足").
  void backupTo(const QString &path);

  sqlite3 *handle() const { return m_db; }

  // Creates a new keyed database file, readable by its owner only; throws
  // when it exists already.
  static void create(const ConnectionSettings &settings);

private:
  sqlite3 *m_db = nullptr;
  ConnectionSettings m_settings;
};

using ConnectionPtr = std::shared_ptr<Connection>;

// Begins on construction; rolls back on destruction unless committed.
class Transaction {
public:
  explicit Transaction(Connection &c) : m_c(c) { m_c.begin(); }
  ~Transaction() { if (!m_done) m_c.rollback(); }
  void commit() { m_c.commit(); m_done = true; }
private:
  Connection &m_c;
  bool m_done = false;
};

} // namespace db
