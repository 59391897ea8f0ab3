#pragma once
// The permission bits of a file or folder as the system has them (0600), or
// -1 when it is missing: who besides the owner may read it.
#include <QFile>
#include <QString>

#include <sys/stat.h>

inline int fileMode(const QString &path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
