#pragma once
// One running copy of the program per program folder: an advisory lock
// (flock) on the folder itself, held for as long as the process lives. The
// folder is only opened for reading, so the lock is taken also where the
// folder is read-only; the kernel lets go of it when the process ends in any
// way, so a copy that crashed or was killed never leaves the folder locked.
#include <QString>

class InstanceLock {
public:
  // Takes the lock on the given folder (or file, which must exist); held()
  // tells whether it was free.
  explicit InstanceLock(const QString &path);
  ~InstanceLock();
  InstanceLock(const InstanceLock &) = delete;
  InstanceLock &operator=(const InstanceLock &) = delete;

  // True when this process holds the lock; false when another process does,
  // or when the folder cannot be opened (then no copy can hold it either).
  bool held() const { return m_held; }
  // True when another running copy holds the lock.
  bool heldElsewhere() const { return m_heldElsewhere; }

private:
  int m_fd = -1;
  bool m_held = false;
  bool m_heldElsewhere = false;
};

// What the lock is taken on: the program folder.
QString InstanceLockPath();
