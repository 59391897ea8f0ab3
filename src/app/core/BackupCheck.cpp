/*
 * Checks a backup folder step by step: does it exist, is it a folder, may it be written, is there
 * room. The first problem found is returned as a Chinese sentence, and an empty string means no
 * problem was seen.
 */
#include "app/core/BackupCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cmath>

#include <unistd.h>

QString BackupFolderProblem(const QString &folder, qint64 bytes) {
  const QString shown = QDir::toNativeSeparators(folder);
  const QFileInfo info(folder);
  if (!info.exists()) return QStringLiteral("备份文件夹“%1”不存在").arg(shown);
  if (!info.isDir()) return QStringLiteral("“%1”不是文件夹").arg(shown);
  // Making a file in a folder needs both write and search (execute) permission on that folder.
  if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
    return QStringLiteral("没有写入备份文件夹“%1”的权限").arg(shown);
  const QStorageInfo disk(folder);
  // When the disk cannot be queried, the space check is skipped.
  if (disk.isValid() && disk.bytesAvailable() < bytes) {
    return QStringLiteral("备份文件夹“%1”所在的磁盘空间不足（需要约%2，只剩%3）")
        .arg(shown, BackupSizeText(bytes, true), BackupSizeText(disk.bytesAvailable(), false));
  }
  return {};
}

QString BackupSizeText(qint64 bytes, bool roundUp) {
  // The need is rounded up and the room down, so the two never read alike.
  const auto rounded = [roundUp](double v) { return roundUp ? std::ceil(v) : std::floor(v); };
  const qint64 mb = qint64(1) << 20;
  // For example, 1536 bytes gives 2 KB when rounded up and 1 KB when rounded down.
  if (bytes < mb) return QStringLiteral("%1 KB").arg(qint64(rounded(bytes / 1024.0)));
  // For example, 1,600,000 bytes is 15.26 tenths of a MB: it shows as 1.6 MB rounded up and 1.5 MB
  // rounded down.
  return QStringLiteral("%1 MB").arg(rounded(bytes * 10.0 / mb) / 10.0, 0, 'f', 1);
}
