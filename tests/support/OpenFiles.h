#pragma once
// What this process's open file descriptors refer to: whether a file the
// program wrote is still held open.
#include <QDir>
#include <QFile>
#include <QStringList>

inline QStringList openFiles() {
  QStringList targets;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString &fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
    targets << QFile::symLinkTarget(fds.filePath(fd));
  return targets;
}
