#include "app/core/InstanceLock.h"

#include "app/core/ProgramFolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString &path) {
  // Close-on-exec: a program started from here (the word processor) must not
  // inherit the lock and keep the folder locked after this copy has ended.
  m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) return;
  if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
    m_held = true;
    return;
  }
  m_heldElsewhere = (errno == EWOULDBLOCK);
  ::close(m_fd);
  m_fd = -1;
}

InstanceLock::~InstanceLock() {
  if (m_fd >= 0) ::close(m_fd);  // closing lets go of the lock
}

QString InstanceLockPath() { return ProgramFolder(); }
