#include "platform/core/WholeFile.h"

#include "platform/core/WriteAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fsys {

namespace {

bool writeAll(int fd, const QByteArray &bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += n;
  }
  return true;
}

} // namespace

QString replaceFile(const QString &path, const QByteArray &bytes, FileMode mode) {
  const QByteArray target = QFile::encodeName(path);
  const QString folder = QFileInfo(path).absolutePath();
  mode_t wanted = S_IRUSR | S_IWUSR;
  struct stat existing {};
  if (mode == FileMode::KeepOrPrivate && ::stat(target.constData(), &existing) == 0)
    wanted = existing.st_mode & 07777;

  // mkstemp makes the file owner-only; the wanted mode is set once the bytes are in.
  QByteArray temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0)
    return refusalReason(errno, QStringLiteral("文件夹“%1”").arg(QDir::toNativeSeparators(folder)));
  const QString fileShown = QStringLiteral("文件“%1”").arg(QDir::toNativeSeparators(path));
  int err = 0;
  if (!writeAll(fd, bytes) || ::fsync(fd) != 0 || ::fchmod(fd, wanted) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && std::rename(temp.constData(), target.constData()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.constData());
    return refusalReason(err, fileShown);
  }
  syncFolder(folder);
  return {};
}

void makeOwnerOnly(const QString &path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if ((st.st_mode & 077) != 0) ::chmod(name.constData(), st.st_mode & 07700);
}

bool makeOwnerOnlyFolder(const QString &path) {
  const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (QFileInfo(clean).isDir()) return true;
  const QString parent = QFileInfo(clean).absolutePath();
  if (parent != clean && !makeOwnerOnlyFolder(parent)) return false;
  if (::mkdir(QFile::encodeName(clean).constData(), S_IRWXU) == 0) return true;
  return errno == EEXIST && QFileInfo(clean).isDir();
}

void syncFolder(const QString &folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

} // namespace fsys
