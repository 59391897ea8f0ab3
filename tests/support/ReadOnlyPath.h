#pragma once
// While it lives, a folder or a file is read-only (its write bits cleared)
// for this thread, also when the tests run as root: root's right to write anywhere (CAP_DAC_OVERRIDE) is
// taken out of the thread's effective set and given back afterwards, so the
// kernel refuses writes by the mode bits as it does for an ordinary user.
#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class ReadOnlyPath {
public:
  explicit ReadOnlyPath(const QString &path) : m_path(path) {
    m_saved = QFile::permissions(path);
    QFile::setPermissions(path, m_saved & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup |
                                            QFile::WriteOther));
    setOverride(false);
  }
  ~ReadOnlyPath() {
    setOverride(true);
    QFile::setPermissions(m_path, m_saved);
  }
  ReadOnlyPath(const ReadOnlyPath &) = delete;
  ReadOnlyPath &operator=(const ReadOnlyPath &) = delete;

private:
  static void setOverride(bool on) {
    if (geteuid() != 0) return;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return;
    const unsigned bit = 1u << CAP_DAC_OVERRIDE;
    if (on) data[0].effective |= data[0].permitted & bit;
    else data[0].effective &= ~bit;
    syscall(SYS_capset, &header, data);
  }

  QString m_path;
  QFile::Permissions m_saved;
};
