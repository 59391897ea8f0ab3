#pragma once
// The lock file LibreOffice lays beside a document it holds open
// (".~lock.<name>#"), and whether the office that laid it still runs.
#include <QString>

// The lock file of a document, whether or not it exists.
QString OfficeLockFile(const QString &documentPath);

// Who holds a document, as its lock file says.
struct OfficeLockOwner {
  QString fullName;  // as the office's user settings give it; often empty
  QString user;      // the login name
  QString host;
  QString profile;   // the office's profile folder
  QString profileAddress;  // as written ("file:///..."), the name of the office's pipe
  // The full name with the login name, or the login name alone.
  QString who() const;
};

// False when the lock file cannot be read or is not one.
bool ReadOfficeLock(const QString &lockFile, OfficeLockOwner &owner);

// The document a lock file stands beside.
QString LockedDocument(const QString &lockFile);

// True when the lock file was surely left by an office that no longer runs:
// it names this host and this user, no office of this user holds the
// document open, nothing listens on the pipe the office of
// the profile it names keeps while it runs, no office of this user on this
// host runs with that profile, and every one that runs has a profile that can
// be told. A lock of another host or user cannot be judged from here and is
// never stale.
bool IsStaleOfficeLock(const QString &lockFile);
