#pragma once
// One running copy of the program per program folder: a lock file in the
// folder, held (flock) for as long as the process lives. The kernel lets go
// of the lock when the process ends in any way, so a copy that crashed or was
// killed never leaves the folder locked.
#include <QString>

class InstanceLock {
public:
  // Takes the lock on the given file; held() tells whether it was free.
  explicit InstanceLock(const QString &lockFile);
  ~InstanceLock();
  InstanceLock(const InstanceLock &) = delete;
  InstanceLock &operator=(const InstanceLock &) = delete;

  // True when this process holds the lock; false when another process does,
  // or when the lock file cannot be made (then no copy can hold it either).
  bool held() const { return m_held; }
  // True when another running copy holds the lock.
  bool heldElsewhere() const { return m_heldElsewhere; }

private:
  int m_fd = -1;
  bool m_held = false;
  bool m_heldElsewhere = false;
};

// The lock file of the program folder.
QString InstanceLockPath();
