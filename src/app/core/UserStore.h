#pragma once
// The statements of user maintenance and of the password change on table
// sysuser. Every value is bound; every write runs in a transaction that is
// rolled back when it fails. Failures are thrown as db::Error.
#include "platform/core/Database.h"
#include <QString>

// The password a new or reset account logs in with.
extern const char *const InitialPassword;

// Every user with the computed column "active" ("是" when SFYX = 1, else "否"),
// in the order the database returns them.
db::RecordSet loadUserList(db::Connection &conn);

// Whether a row with this user number exists.
bool userNumberTaken(db::Connection &conn, const QString &userNo);

// Whether the user has a row in sysLog, that is, has ever logged in.
bool userHasLoggedIn(db::Connection &conn, const QString &userNo);

// Whether a valid account (SFYX = 1) other than userNo exists: without one,
// making userNo not valid or deleting it would leave nobody able to log in.
bool otherValidUserExists(db::Connection &conn, const QString &userNo);

// A new account, valid or not, with the initial password (its hash).
void insertUser(db::Connection &conn, const QString &userNo, const QString &userName,
                const QString &memo, bool active);

// Name, remark and valid flag of an existing account; false when no row has
// that number.
bool updateUser(db::Connection &conn, const QString &userNo, const QString &userName,
                const QString &memo, bool active);

// False when no row has that number.
bool deleteUser(db::Connection &conn, const QString &userNo);

// Sets the password back to the initial one (a fresh hash of it); false when
// no row has that number.
bool resetUserPassword(db::Connection &conn, const QString &userNo);

// Stores the hash of the new password; false when no row has that number.
// storedHash, when given, receives the hash written.
bool changeUserPassword(db::Connection &conn, const QString &userNo, const QString &newPassword,
                        QString *storedHash = nullptr);

// The login's check of a typed password against the user's stored YHMM. A
// row that still holds the old reversible cipher text is accepted when it
// deciphers to the password, and is rewritten as a hash there and then (when
// that write fails, the next login tries again). storedHash receives the
// hash the password now has. Throws std::invalid_argument when the stored
// value is neither a hash nor cipher text.
bool CheckLoginPassword(db::Connection &conn, const QString &userNo, const QString &stored,
                        const QString &password, QString *storedHash);
