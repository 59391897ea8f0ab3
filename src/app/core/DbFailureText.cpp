/*
 * Builds the login's message for an unusable database. It is the connection text, then the reason
 * for the problem, then the database path, then a hint about the backup folder and the key file
 * that belongs with a backup.
 */
#include "app/core/DbFailureText.h"

#include "app/core/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

const char *const ConnectFailureText = "连接数据库服务器:出错，确认服务器上是否正确安装了数据库！";

namespace {

QString reason(db::FileProblem problem) {
  switch (problem) {
  case db::FileProblem::Missing:
    return QStringLiteral("数据库文件不存在。");
  case db::FileProblem::Unreadable:
    return QStringLiteral("数据库文件无法读取（没有读取权限）。");
  case db::FileProblem::NotDatabase:
    return QStringLiteral("该文件不是本程序的数据库。");
  case db::FileProblem::Damaged:
    return QStringLiteral("数据库文件已损坏。");
  case db::FileProblem::WrongKey:
    return QStringLiteral("数据库密码与本程序设置中的不符（也可能是文件开头已损坏）。");
  // None, and any value not listed above, falls through to the general "cannot be opened" text.
  case db::FileProblem::None:
    break;
  }
  return QStringLiteral("数据库文件无法打开。");
}

} // namespace

QString DatabaseFailureText(db::FileProblem problem) {
  const QString dbPath = QDir::toNativeSeparators(LocalDatabasePath());
  // The trailing separator makes the backup path read as a folder in the message.
  const QString backup = QDir::toNativeSeparators(ProgramPath(QStringLiteral("backup"))) + QDir::separator();
  // %2 is only the ini file's name, without its folder, since backups copy it under a date prefix.
  return QString::fromUtf8(ConnectFailureText) + QStringLiteral("\n\n原因：") + reason(problem) +
         QStringLiteral("\n数据库文件：") + dbPath +
         QStringLiteral("\n当天的数据可能有一份备份在文件夹 %1 中（文件名为日期加 local.db，"
                        "同一日期加 %2 的是打开它的密码文件，两者须一起放回）。")
             .arg(backup, QFileInfo(ProgramIniFile()).fileName());
}
