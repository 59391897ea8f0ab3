#include "app/core/Utils.h"

#include "app/core/OfficeLock.h"
#include "platform/core/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString TrimText(const QString &text) {
  qsizetype b = 0;
  qsizetype e = text.size();
  while (b < e && text.at(b).unicode() <= 0x20) ++b;
  while (e > b && text.at(e - 1).unicode() <= 0x20) --e;
  return text.mid(b, e - b);
}

bool FolderExists(const QString &path) {
  return !path.isEmpty() && QFileInfo(path).isDir();
}

bool IsFileInUse(const QString &path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists() || info.isDir()) return false;
  // An office program holding a document open marks it with a lock file
  // beside it (LibreOffice: ".~lock.<name>#") rather than a lock on the file.
  // One left by an office that crashed would hold the file for ever: it goes.
  const QString officeLock = OfficeLockFile(path);
  if (QFileInfo::exists(officeLock) && !(IsStaleOfficeLock(officeLock) && QFile::remove(officeLock))) return true;
  // There are no share modes here. A file counts as in use when it cannot be
  // opened for reading and writing, or when someone holds a lock on it.
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return true;

  bool inUse = false;
  // An open-file-description lock conflicts with record locks of other
  // processes and of other descriptors of this process, and taking it does
  // not disturb locks this process holds elsewhere.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EACCES || errno == EAGAIN) inUse = true;
  } else {
    lock.l_type = F_UNLCK;
    ::fcntl(fd, F_OFD_SETLK, &lock);
  }
  if (!inUse) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) inUse = true;
    } else {
      ::flock(fd, LOCK_UN);
    }
  }
  ::close(fd);
  return inUse;
}

bool IsDoubleByteChar(const QString &text) {
  if (text.isEmpty()) return false;
  const qsizetype span = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
  const QByteArray bytes = gbk::encode(text.left(span));
  if (bytes.isEmpty()) return false;
  const auto lead = static_cast<unsigned char>(bytes.at(0));
  return lead >= 0x81 && lead <= 0xFE;
}

QString CrLfBreaks(const QString &text) {
  return LfBreaks(text).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

QString LfBreaks(const QString &text) {
  QString t = text;
  return t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QStringList TextLines(const QString &text) {
  if (text.isEmpty()) return {};
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(lineBreak);
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}
