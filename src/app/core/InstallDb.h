#pragma once
// Creates the program's database from the installation schema with the
// built-in administrator. An existing database is never touched.
#include <QString>

// Returns true when a new database was created, false when one existed.
// Throws db::Error when it cannot be created.
bool CreateDatabaseIfMissing(const QString &dbPath, const QString &key,
                             const QString &schemaPath);
