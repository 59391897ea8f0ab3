/*
 * Reads the ini file whole and hands its bytes to fsys::replaceFile in private mode. A read
 * failure, or the reason replaceFile gives, becomes one message naming both paths.
 */
#include "app/core/BackupKey.h"

#include "platform/core/WholeFile.h"

#include <QDir>
#include <QFile>

QString CopyKeyFileForBackup(const QString &iniFile, const QString &target) {
  QString why;
  QFile source(iniFile);
  if (!source.open(QIODevice::ReadOnly)) {
    why = QStringLiteral("无法读取该文件");
  } else {
    const QByteArray bytes = source.readAll();
    // A read error after a successful open gives the same reason as a failed open.
    if (source.error() != QFileDevice::NoError) why = QStringLiteral("无法读取该文件");
    else why = fsys::replaceFile(target, bytes, fsys::FileMode::Private);
  }
  // An empty reason from both steps means the copy was written.
  if (why.isEmpty()) return {};
  return QStringLiteral("无法把数据库密码文件“%1”复制到“%2”：%3")
      .arg(QDir::toNativeSeparators(iniFile), QDir::toNativeSeparators(target), why);
}
