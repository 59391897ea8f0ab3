/*
 * Resolves every program path from one folder: a test override from SetProgramFolder, else the
 * application's folder, else the canonical folder of /proc/self/exe before QCoreApplication
 * exists. ProgramPath, ProgramIniFile and LocalDatabasePath build on it, and the message functions
 * ask fsys why a write failed.
 */
#include "app/core/ProgramFolder.h"

#include "platform/core/WriteAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// A function-local static is ready whenever first used, even before main.
QString &folderOverride() {
  static QString folder;
  return folder;
}

} // namespace

QString ProgramFolder() {
  if (!folderOverride().isEmpty()) return folderOverride();
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  // Before the application object exists (settings are loaded first).
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

void SetProgramFolder(const QString &folder) {
  // An empty folder clears the override; any other is cleaned, "/a/b/" becoming "/a/b".
  folderOverride() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString ProgramPath(const QString &relative) {
  return ProgramFolder() + QLatin1Char('/') + relative;
}

QString ProgramIniFile() {
  const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                   : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  // completeBaseName drops only the last suffix: "tarvelon.bin" gives "tarvelon.ini".
  return ProgramPath(QFileInfo(exe).completeBaseName() + QStringLiteral(".ini"));
}

QString LocalDatabasePath() { return ProgramPath(QStringLiteral("data/local.db")); }


QString FileWriteFailure(const QString &path, const QString &told) {
  const QString why = told.isEmpty() ? fsys::writeRefusal(path) : told;
  return QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(path)) +
         (why.isEmpty() ? QString() : QStringLiteral("：") + why);
}

QString ProgramFolderWriteAdvice() {
  return QStringLiteral("本程序需要在程序文件夹 %1 中写入设置和数据，请取消该文件夹的只读属性"
                        "（或把程序放在可以写入的文件夹中）后重新启动程序。")
      .arg(QDir::toNativeSeparators(ProgramFolder()));
}

QString ProgramFolderWriteAdviceFor(const QString &path) {
  return fsys::refusedAsReadOnly(path) ? QStringLiteral("\n\n") + ProgramFolderWriteAdvice() : QString();
}
