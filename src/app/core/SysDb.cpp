/*
 * Gives the login its database work: the connection settings, the lookup of an active user, the
 * database's own date and the login record in sysLog, each run on a connection the caller passes
 * in.
 */
#include "app/core/SysDb.h"

#include "app/core/SysShare.h"
#include "app/core/Utils.h"

db::ConnectionSettings FormatConnStr(const QString &databasePath, const QString &password) {
  return db::ConnectionSettings{databasePath, password};
}

std::optional<UserRow> findActiveUser(db::Connection &conn, const QString &userNo) {
  db::RecordSet rs = conn.query(
      "select YHBH, YHMC, YHMM, BMBH from sysuser where SFYX = 1 and YHBH = ?", {userNo});
  if (rs.isEmpty()) return std::nullopt;
  return UserRow{rs.text("YHBH"), rs.text("YHMC"), rs.text("YHMM"), rs.text("BMBH")};
}

std::optional<QString> readServerDate(db::Connection &conn) {
  // curdate is the local date of the database's clock as YYYY-MM-DD, taken from the first row
  // returned; with no sysParam row there is no date.
  db::RecordSet rs = conn.query(
      "select a.*, strftime('%Y', a.skqsrq) as qsrq, date('now', 'localtime') as curdate "
      "from sysParam a");
  if (rs.isEmpty()) return std::nullopt;
  return TrimText(rs.text("curdate"));
}

void WriteLoginLog(db::Connection &conn) {
  try {
    // A throw from exec skips commit, so the insert is not kept, and the catch below swallows the
    // error.
    db::Transaction t(conn);
    conn.exec("insert into sysLog(YHBH, YHMC, DLIP) values(?, ?, ?)",
              {CurUserNo, CurUserName, CurLoginIP});
    t.commit();
  } catch (const db::Error &) {
    // Recording the login is not worth refusing it.
  }
}
