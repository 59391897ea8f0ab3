#include "app/core/BackupCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <unistd.h>

QString BackupFolderProblem(const QString &folder, qint64 bytes) {
  const QString shown = QDir::toNativeSeparators(folder);
  const QFileInfo info(folder);
  if (!info.exists()) return QStringLiteral("备份文件夹“%1”不存在").arg(shown);
  if (!info.isDir()) return QStringLiteral("“%1”不是文件夹").arg(shown);
  if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
    return QStringLiteral("没有写入备份文件夹“%1”的权限").arg(shown);
  const QStorageInfo disk(folder);
  if (disk.isValid() && disk.bytesAvailable() < bytes) {
    const auto mb = [](qint64 n) { return QString::number((n + (1 << 20) - 1) >> 20); };
    return QStringLiteral("备份文件夹“%1”所在的磁盘空间不足（需要约%2 MB，只剩%3 MB）")
        .arg(shown, mb(bytes), mb(disk.bytesAvailable()));
  }
  return {};
}
