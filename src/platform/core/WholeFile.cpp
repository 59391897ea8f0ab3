#include "platform/core/WholeFile.h"

#include "platform/core/StopPoint.h"
#include "platform/core/WriteAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
  stopHereIfAsked("file-written");
  if (err == 0 && std::rename(temp.constData(), target.constData()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.constData());
    return refusalReason(err, fileShown);
  }
  syncFolder(folder);
  return {};
}

bool makeOwnerOnly(const QString &path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  return (st.st_mode & 077) == 0 || ::chmod(name.constData(), st.st_mode & 07700) == 0;
}

bool makeFolderOwnerOnly(const QString &path, bool files) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  // A link is left alone: what it points at is not the program's own folder.
  if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return true;
  bool narrowed = (st.st_mode & 07777) == S_IRWXU || ::chmod(name.constData(), S_IRWXU) == 0;
  if (!files) return narrowed;
  const QStringList names = QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString &file : names) narrowed = makeOwnerOnly(path + QLatin1Char('/') + file) && narrowed;
  return narrowed;
}

int removeInterruptedWrites(const QString &folder) {
  // replaceFile writes "<target>.XXXXXX" (mkstemp's six characters), the
  // write check ".write-check-XXXXXX"; only those names, never another
  // program's files.
  static const QRegularExpression leftover(QStringLiteral("^(?:.+\\.ini\\.|%1)[A-Za-z0-9]{6}$")
                                               .arg(QRegularExpression::escape(QLatin1String(WriteCheckPrefix))),
                                           QRegularExpression::CaseInsensitiveOption);
  int removed = 0;
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString &file : names) {
    if (!leftover.match(file).hasMatch()) continue;
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + file);
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.constData()) == 0) ++removed;
  }
  return removed;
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
