#pragma once
// While it lives, a folder is a disk of its own of the given size (a tmpfs
// mounted on it): writing past that size fails with "no space left", as on a
// full disk. Mounting needs the right to mount (the tests run as root);
// mounted() is false with the reason otherwise.
#include <QDir>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

class SmallDisk {
public:
  SmallDisk(const QString &folder, qint64 bytes) : m_folder(folder) {
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes);
    m_mounted = ::mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        options.constData()) == 0;
    if (!m_mounted) m_whyNot = QString::fromLocal8Bit(std::strerror(errno));
  }
  ~SmallDisk() {
    if (m_mounted) ::umount2(m_folder.toLocal8Bit().constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk &) = delete;
  SmallDisk &operator=(const SmallDisk &) = delete;
  bool mounted() const { return m_mounted; }
  QString whyNot() const { return m_whyNot; }

private:
  QString m_folder;
  bool m_mounted = false;
  QString m_whyNot;
};
