#include "app/core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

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
  folderOverride() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString ProgramPath(const QString &relative) {
  return ProgramFolder() + QLatin1Char('/') + relative;
}

QString ProgramIniFile() {
  const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                   : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return ProgramPath(QFileInfo(exe).completeBaseName() + QStringLiteral(".ini"));
}

QString LocalDatabasePath() { return ProgramPath(QStringLiteral("data/local.db")); }

