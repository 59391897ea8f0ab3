#pragma once
// While it lives, a folder is a disk of its own of the given size (a tmpfs
// mounted on it): writing past that size fails with "no space left", as on a
// full disk. Mounting needs the right to mount (the tests run as root);
// mounted() is false with the reason otherwise.
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

class SmallDisk {
public:
  SmallDisk(const QString &folder, qint64 bytes) : m_folder(QFile::encodeName(folder)) {
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    if (!m_mounted) m_whyNot = QString::fromLocal8Bit(std::strerror(errno));
  }
  ~SmallDisk() {
    if (m_mounted) ::umount2(m_folder.constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk &) = delete;
  SmallDisk &operator=(const SmallDisk &) = delete;

  bool mounted() const { return m_mounted; }

  // Makes the disk read-only from now on, as a disk mounted read-only is.
  bool makeReadOnly() {
    return m_mounted && ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                                nullptr) == 0;
  }
  QString whyNot() const { return m_whyNot; }

  qint64 bytesFree() const {
    struct statvfs st {};
    return ::statvfs(m_folder.constData(), &st) == 0 ? qint64(st.f_bavail) * qint64(st.f_frsize) : -1;
  }

  // Takes room with a file of the test's own (".filler") until only `left`
  // bytes are free (a multiple of the disk's 4 KB blocks).
  bool leaveFree(qint64 left) {
    const qint64 take = bytesFree() - left;
    if (take < 0) return false;
    const int fd = ::open((m_folder + "/.filler").constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const QByteArray block(4096, 'f');
    bool ok = true;
    for (qint64 done = 0; ok && done < take; done += block.size())
      ok = ::write(fd, block.constData(), size_t(qMin<qint64>(block.size(), take - done))) > 0;
    ::close(fd);
    return ok && bytesFree() == left;
  }

private:
  QByteArray m_folder;
  bool m_mounted = false;
  QString m_whyNot;
};
