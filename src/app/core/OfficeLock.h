#pragma once
// The lock file LibreOffice lays beside a document it holds open
// (".~lock.<name>#"), and whether the office that laid it still runs.
#include <QString>

// The lock file of a document, whether or not it exists.
QString OfficeLockFile(const QString &documentPath);

// True when the lock file was left by an office that no longer runs: it
// names this host and this user, and no office of this user on this host
// runs with the profile it names. A lock of another host or user cannot be
// judged from here and is never stale.
bool IsStaleOfficeLock(const QString &lockFile);
