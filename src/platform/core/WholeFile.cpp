#include "platform/core/WholeFile.h"

#include "platform/core/StopPoint.h"
#include "platform/core/WriteAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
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
  QByteArray temp = target + UnfinishedMark + "XXXXXX";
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

namespace {

// The folder that holds path's last part, opened only to reach its entries
// (search rights suffice), and that part's name; -1 when it cannot be reached.
int openParent(const QString &path, QByteArray *name) {
  const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  *name = QFile::encodeName(info.fileName());
  return ::open(QFile::encodeName(info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The entry name of the folder dirFd itself, never what a link in its place
// points at: -1 for a link, a missing entry, and (for a folder) anything
// else. One its owner may not read is opened only for its path.
int openEntry(int dirFd, const char *name, bool folder) {
  const int kind = O_NOFOLLOW | O_CLOEXEC | (folder ? O_DIRECTORY : 0);
  int fd = ::openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | kind);
  if (fd < 0 && errno == EACCES) fd = ::openat(dirFd, name, O_PATH | kind);
  return fd;
}

bool changeMode(int fd, mode_t mode) {
  if (::fchmod(fd, mode) == 0) return true;
  if (errno != EBADF) return false;
  // A descriptor for the path alone takes no fchmod; its entry in /proc
  // names exactly the file that was opened.
  return ::chmod(("/proc/self/fd/" + QByteArray::number(fd)).constData(), mode) == 0;
}

// Closes the opened file (folder) to group and others: a file keeps its
// owner's rights, a folder gets all of them (0700). Only this account's own
// is changed. True when it is closed afterwards, or is not of the kind.
bool narrowOpened(int fd, bool folder) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return true;
  const mode_t wanted = folder ? mode_t(S_IRWXU) : mode_t(st.st_mode & 07700);
  if ((st.st_mode & 07777) == wanted || (!folder && (st.st_mode & 077) == 0)) return true;
  return st.st_uid == ::geteuid() && changeMode(fd, wanted);
}

// Each file directly in the opened folder, reached through it: the folder
// cannot be swapped for another while they are narrowed.
bool narrowFilesIn(int folderFd) {
  const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR *listing = listFd < 0 ? nullptr : ::fdopendir(listFd);
  if (!listing) {
    if (listFd >= 0) ::close(listFd);
    return false;
  }
  bool narrowed = true;
  while (const dirent *e = ::readdir(listing)) {
    if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN) continue;
    const int fd = openEntry(folderFd, e->d_name, false);
    if (fd < 0) continue;
    narrowed = narrowOpened(fd, false) && narrowed;
    ::close(fd);
  }
  ::closedir(listing);
  return narrowed;
}

// An entry of path's folder narrowed through its own descriptor; with
// files, a folder's files as well.
bool narrowPath(const QString &path, bool folder, bool files) {
  QByteArray name;
  const int parent = openParent(path, &name);
  if (parent < 0) return true;
  const int fd = openEntry(parent, name.constData(), folder);
  ::close(parent);
  if (fd < 0) return true;  // missing, or a link: not the program's own
  bool narrowed = narrowOpened(fd, folder);
  if (folder && files) narrowed = narrowFilesIn(fd) && narrowed;
  ::close(fd);
  return narrowed;
}

// The random part mkstemp puts at the end of a name.
bool randomTail(const QByteArray &name, qsizetype from) {
  if (name.size() - from != 6) return false;
  for (qsizetype i = from; i < name.size(); ++i) {
    const char c = name.at(i);
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

// "<name>.tarvelon-unfinished-Ab3xYz" of replaceFile, ".tarvelon-write-check-Ab3xYz"
// of a write check, in exactly this spelling.
bool leftoverName(const QByteArray &name) {
  static const qsizetype checkPrefix = qsizetype(std::strlen(WriteCheckPrefix));
  static const qsizetype mark = qsizetype(std::strlen(UnfinishedMark));
  if (name.startsWith(WriteCheckPrefix)) return randomTail(name, checkPrefix);
  const qsizetype at = name.lastIndexOf(UnfinishedMark);
  return at > 0 && randomTail(name, at + mark);
}

} // namespace

bool makeOwnerOnly(const QString &path) { return narrowPath(path, false, false); }

bool makeFolderOwnerOnly(const QString &path, bool files) { return narrowPath(path, true, files); }

int removeInterruptedWrites(const QString &folder) {
  const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR *listing = dirFd < 0 ? nullptr : ::fdopendir(dirFd);
  if (!listing) {
    if (dirFd >= 0) ::close(dirFd);
    return 0;
  }
  QList<QByteArray> found;
  while (const dirent *e = ::readdir(listing))
    if (leftoverName(QByteArray(e->d_name))) found << QByteArray(e->d_name);
  int removed = 0;
  for (const QByteArray &name : found) {
    struct stat st {};
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid() && ::unlinkat(dirFd, name.constData(), 0) == 0)
      ++removed;
  }
  ::closedir(listing);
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
