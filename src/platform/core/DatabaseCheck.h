#pragma once
// Why a database file cannot be used, told from the file alone. Only reads
// the file; nothing is ever written to it.
#include <QString>

namespace db {

class Error;

enum class FileProblem {
  None,         // nothing found wrong with the file itself
  Missing,      // there is no such file
  Unreadable,   // the file exists but cannot be read (permissions)
  NotDatabase,  // the content is no keyed database (text, another format, an unkeyed SQLite file)
  Damaged,      // empty, cut short, or its pages do not read back
  WrongKey,     // a keyed database that this key does not open (or whose first page is damaged)
};

// Looks at a database file that its key did not open and tells the
// likeliest reason.
FileProblem diagnoseDatabaseFile(const QString &path, const QString &key);

// Whether a failure of a statement means the file's pages are damaged.
bool isDamageError(const Error &failure);

} // namespace db
