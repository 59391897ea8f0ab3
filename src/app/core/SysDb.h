#pragma once
// The statements of the login on the system tables.
#include "platform/core/Database.h"
#include <QString>
#include <optional>

// Where the database is and its key, for the login's connection.
db::ConnectionSettings FormatConnStr(const QString &databasePath, const QString &password);

struct UserRow {
  QString YHBH, YHMC, YHMM, BMBH;
};

// The active user (SFYX = 1) with this number, if any. Throws db::Error.
std::optional<UserRow> findActiveUser(db::Connection &conn, const QString &userNo);

// The database's current date when sysParam has a row. Throws db::Error
// (for instance when the table is missing).
std::optional<QString> readServerDate(db::Connection &conn);

// Records the login of the current user in sysLog; a failure is rolled back
// and not reported, the login goes on.
void WriteLoginLog(db::Connection &conn);
