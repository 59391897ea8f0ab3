#include "platform/core/WriteAccess.h"

#include "platform/core/StopPoint.h"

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

namespace {

// The system's error number of the first refused step (ENOENT for a missing
// folder), or 0 when the folder and the file can both be written; what names
// the folder or the file that refused.
int firstRefusal(const QString &filePath, QString *what) {
  const QFileInfo file(filePath);
  const QString folder = file.absolutePath();
  *what = QStringLiteral("文件夹“%1”").arg(QDir::toNativeSeparators(folder));
  if (!QFileInfo(folder).isDir()) return ENOENT;

  // A file made and removed again: the folder's own answer.
  QByteArray probe = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(WriteCheckPrefix) +
                                       QStringLiteral("XXXXXX"));
  const int made = ::mkstemp(probe.data());
  if (made < 0) return errno;
  ::close(made);
  stopHereIfAsked("write-checking");
  ::unlink(probe.constData());

  if (file.exists()) {
    const int fd = ::open(QFile::encodeName(filePath).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      *what = QStringLiteral("文件“%1”").arg(QDir::toNativeSeparators(filePath));
      return errno;
    }
    ::close(fd);
  }
  return 0;
}

} // namespace

QString writeRefusal(const QString &filePath) {
  QString what;
  const int err = firstRefusal(filePath, &what);
  if (err == 0) return {};
  if (err == ENOENT) return QStringLiteral("%1不存在").arg(what);
  return refusalReason(err, what);
}

bool refusedAsReadOnly(const QString &filePath) {
  QString what;
  const int err = firstRefusal(filePath, &what);
  return err == EACCES || err == EPERM || err == EROFS;
}

} // namespace fsys
