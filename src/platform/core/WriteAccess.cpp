#include "platform/core/WriteAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace fsys {

QString refusalReason(int err, const QString &what) {
  switch (err) {
  case EROFS:
    return QStringLiteral("%1所在的磁盘是只读的").arg(what);
  case EACCES:
  case EPERM:
    return QStringLiteral("%1是只读的（没有写入权限）").arg(what);
  case ENOSPC:
  case EDQUOT:
    return QStringLiteral("%1所在的磁盘空间不足").arg(what);
  default:
    return QStringLiteral("%1无法写入（%2）").arg(what, QString::fromLocal8Bit(std::strerror(err)));
  }
}

QString writeRefusal(const QString &filePath) {
  const QFileInfo file(filePath);
  const QString folder = file.absolutePath();
  const QString folderShown = QStringLiteral("文件夹“%1”").arg(QDir::toNativeSeparators(folder));
  if (!QFileInfo(folder).isDir()) return QStringLiteral("%1不存在").arg(folderShown);

  // A file made and removed again: the folder's own answer.
  QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.write-check-XXXXXX"));
  const int made = ::mkstemp(probe.data());
  if (made < 0) return refusalReason(errno, folderShown);
  ::close(made);
  ::unlink(probe.constData());

  if (file.exists()) {
    const int fd = ::open(QFile::encodeName(filePath).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
      return refusalReason(errno, QStringLiteral("文件“%1”").arg(QDir::toNativeSeparators(filePath)));
    ::close(fd);
  }
  return {};
}

} // namespace fsys
