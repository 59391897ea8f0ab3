#include "app/core/BackupKey.h"

#include "platform/core/WriteAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

QString CopyKeyFileForBackup(const QString &iniFile, const QString &target) {
  const QString part = target + QStringLiteral(".part");
  QFile::remove(part);
  QString why;
  QFile source(iniFile);
  if (!source.open(QIODevice::ReadOnly)) {
    why = QStringLiteral("无法读取该文件");
  } else if (!QFile::copy(iniFile, part)) {
    why = fsys::writeRefusal(part);
    if (why.isEmpty()) why = QStringLiteral("无法写入文件“%1”").arg(QDir::toNativeSeparators(part));
  } else if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
    why = QStringLiteral("无法写入文件“%1”（%2）")
              .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(std::strerror(errno)));
  }
  if (why.isEmpty()) return {};
  QFile::remove(part);
  return QStringLiteral("无法把数据库密码文件“%1”复制到“%2”：%3")
      .arg(QDir::toNativeSeparators(iniFile), QDir::toNativeSeparators(target), why);
}
