#pragma once
// Creates the program's database from the installation schema with the
// built-in administrator. An existing database is never touched.
#include "platform/core/Database.h"

#include <QString>

// Returns true when a new database was created, false when one existed.
// Throws db::Error when it cannot be created.
bool CreateDatabaseIfMissing(const QString &dbPath, const QString &key,
                             const QString &schemaPath);

// A first start in a folder the program may not write in; the message names
// the file and what stands in the way.
class FolderNotWritable : public db::Error {
public:
  using db::Error::Error;
};

// What the first look at the program folder found.
enum class InstallState {
  Ready,           // a database with its key (or an older database that opens without one)
  Created,         // first start: the key and the database were made just now
  KeyFileMissing,  // a database, but the program's ini file with its key is gone
  KeyMissing,      // a database, and an ini file without the database key
};

// Where a first start makes the database before it takes its name.
QString NewDatabasePath();

// Run once at start, after LoadSystemInfo. A folder with neither
// data/local.db nor a database key in the program's ini file is a new
// installation: a random 256-bit key is made, the database is made from
// data/schema.sql under that key with a temporary name, the key is stored
// enciphered in the ini file, and only then does the database take its
// name; the built-in user is recorded as the last user, and SystemInfo takes
// both. A first start stopped half-way is made again (with the key it
// stored, if it got that far); what it left under the temporary name is
// replaced only by a whole new database, so however often a first start is
// stopped, the next one still knows it for one. One stopped after its
// database took its name, before the built-in user was recorded (no user
// number stored, nobody ever logged in), is finished with the database it
// made, and told like a first start. A key
// without a database is left for the login to report; a database without a
// key is told by the result. The database and the ini file are made, and
// narrowed when older, owner-only. Throws FolderNotWritable, or db::Error
// when the database cannot be made; a failed first start leaves neither key
// nor database behind.
InstallState PrepareInstallation();
