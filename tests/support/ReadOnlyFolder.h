#pragma once
// While it lives, a folder is read-only (r-x) for this thread, also when the
// tests run as root: root's right to write anywhere (CAP_DAC_OVERRIDE) is
// taken out of the thread's effective set and given back afterwards, so the
// kernel refuses writes by the mode bits as it does for an ordinary user.
#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class ReadOnlyFolder {
public:
  explicit ReadOnlyFolder(const QString &folder) : m_folder(folder) {
    m_saved = QFile::permissions(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    setOverride(false);
  }
  ~ReadOnlyFolder() {
    setOverride(true);
    QFile::setPermissions(m_folder, m_saved);
  }
  ReadOnlyFolder(const ReadOnlyFolder &) = delete;
  ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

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

  QString m_folder;
  QFile::Permissions m_saved;
};
