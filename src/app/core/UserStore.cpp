/*
 * Runs the sysuser statements behind user maintenance and the login's password check. Each write
 * goes through writeInTransaction, which commits a single statement and returns its changed row
 * count. The update, delete and password calls turn a count of zero into false. Passwords are
 * stored as hashes: new and reset accounts get a hash of InitialPassword, and CheckLoginPassword
 * rewrites a row that still holds cipher text.
 */
#include "app/core/UserStore.h"

#include "app/core/Cipher.h"
#include "app/core/PasswordHash.h"
#include "app/core/Utils.h"

const char *const InitialPassword = "907381";

namespace {

// Runs one write in its own transaction and tells how many rows it changed.
int writeInTransaction(db::Connection &conn, const QString &sql, const QVariantList &params) {
  db::Transaction t(conn);
  conn.exec(sql, params);
  // The count is read right after exec and before commit, so it is this statement's own.
  const int changed = conn.changes();
  t.commit();
  return changed;
}

// The one statement that stores a password, as its hash.
int storePasswordHash(db::Connection &conn, const QString &userNo, const QString &hash) {
  return writeInTransaction(conn, QStringLiteral("update sysuser set YHMM=? where YHBH=?"), {hash, userNo});
}

} // namespace

db::RecordSet loadUserList(db::Connection &conn) {
  return conn.query(QStringLiteral(
      "select a.*,case when a.SFYX=1 then '是' else '否' end as active from sysuser a"));
}

bool userNumberTaken(db::Connection &conn, const QString &userNo) {
  // This looks at every row, whatever SFYX holds, so a number held by an inactive account is still
  // taken.
  return !conn.query(QStringLiteral("select YHBH from sysuser where YHBH=?"), {userNo}).isEmpty();
}

bool userHasLoggedIn(db::Connection &conn, const QString &userNo) {
  return !conn.query(QStringLiteral("select YHBH from syslog where YHBH=?"), {userNo}).isEmpty();
}

bool otherValidUserExists(db::Connection &conn, const QString &userNo) {
  // Only existence matters, so a single row is enough.
  return !conn.query(QStringLiteral("select YHBH from sysuser where SFYX=1 and YHBH<>? limit 1"), {userNo})
              .isEmpty();
}

void insertUser(db::Connection &conn, const QString &userNo, const QString &userName,
                const QString &memo, bool active) {
  writeInTransaction(conn,
                     QStringLiteral("insert into sysuser(YHBH,YHMC,BZ,SFYX,YHMM) values(?,?,?,?,?)"),
                     {userNo, userName, memo, active ? 1 : 0,
                      HashPassword(QString::fromLatin1(InitialPassword))});
}

bool updateUser(db::Connection &conn, const QString &userNo, const QString &userName,
                const QString &memo, bool active) {
  return writeInTransaction(conn, QStringLiteral("update sysuser set YHMC=?,BZ=?,SFYX=? where YHBH=?"),
                            {userName, memo, active ? 1 : 0, userNo}) > 0;
}

bool deleteUser(db::Connection &conn, const QString &userNo) {
  return writeInTransaction(conn, QStringLiteral("delete from sysuser where YHBH=?"), {userNo}) > 0;
}

bool resetUserPassword(db::Connection &conn, const QString &userNo) {
  return changeUserPassword(conn, userNo, QString::fromLatin1(InitialPassword));
}

bool changeUserPassword(db::Connection &conn, const QString &userNo, const QString &newPassword,
                        QString *storedHash) {
  const QString hash = HashPassword(newPassword);
  // The hash is handed back even when no row changed, so storedHash is set for an unknown user
  // number too.
  const bool changed = storePasswordHash(conn, userNo, hash) > 0;
  if (storedHash) *storedHash = hash;
  return changed;
}

bool CheckLoginPassword(db::Connection &conn, const QString &userNo, const QString &stored,
                        const QString &password, QString *storedHash) {
  const QString value = TrimText(stored);
  // A stored hash is checked and kept as it is; nothing is written.
  if (IsPasswordHash(value)) {
    if (!VerifyPassword(password, value)) return false;
    *storedHash = value;
    return true;
  }
  // Rows from before passwords were hashed hold the reversible cipher text.
  if (DecryptStr(value, QString::fromLatin1(CipherKey)) != password) return false;
  *storedHash = HashPassword(password);
  // If the rewrite fails, the row keeps its cipher text while storedHash already holds the new
  // hash.
  try {
    storePasswordHash(conn, userNo, *storedHash);
  } catch (const db::Error &) {
    // The password was right; the rewrite waits for the next login.
  }
  return true;
}
