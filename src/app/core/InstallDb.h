#pragma once
// Creates the program's database from the installation schema with the
// built-in administrator. An existing database is never touched.
#include <QString>

// Returns true when a new database was created, false when one existed.
// Throws db::Error when it cannot be created.
bool CreateDatabaseIfMissing(const QString &dbPath, const QString &key,
                             const QString &schemaPath);

// The installation's database, data/local.db of the program folder, made
// from data/schema.sql when there is none. It is keyed with the database
// password of the program's ini file programIni ("LocalParams"/"DBPassword");
// when that gives none, a new random key is made for this installation and
// stored there, enciphered, before the database is made, so no two
// installations share a key. SystemInfo.DBPassword takes the key in use.
// Returns true when a database was made. Throws db::Error.
bool InstallDatabase(const QString &programIni);
