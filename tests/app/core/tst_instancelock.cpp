// One running copy per program folder: the lock is refused while another
// process holds it, and is free again the moment that process is killed.
#include "app/core/InstanceLock.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process of its own that takes the lock and waits to be killed.
pid_t startHolder(const QString &lockFile) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    InstanceLock lock(lockFile);
    const char held = lock.held() ? '1' : '0';
    (void)!write(ready[1], &held, 1);
    for (;;) pause();
  }
  close(ready[1]);
  char held = '0';
  (void)!read(ready[0], &held, 1);
  close(ready[0]);
  return held == '1' ? pid : -1;
}

} // namespace

class TestInstanceLock : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  void secondCopyRefusedUntilTheFirstIsKilled() {
    const QString file = m_dir.filePath("a.lock");
    const pid_t first = startHolder(file);
    QVERIFY(first > 0);
    {
      const InstanceLock second(file);
      QVERIFY(!second.held());
      QVERIFY(second.heldElsewhere());
    }
    // Killed without a chance to clean up: the lock file stays behind, the
    // lock does not.
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    QVERIFY(QFile::exists(file));
    const InstanceLock third(file);
    QVERIFY(third.held());
    QVERIFY(!third.heldElsewhere());
  }

  void releasedWhenTheCopyEnds() {
    const QString file = m_dir.filePath("b.lock");
    {
      const InstanceLock first(file);
      QVERIFY(first.held());
      QVERIFY(InstanceLock(file).heldElsewhere());  // also within one process
    }
    QVERIFY(InstanceLock(file).held());
  }

  // A program started while the lock is held (the word processor, the file
  // manager) does not take it along: it is free once this copy lets go.
  void startedProgramsDoNotInheritIt() {
    const QString file = m_dir.filePath("c.lock");
    QProcess child;
    {
      const InstanceLock lock(file);
      QVERIFY(lock.held());
      child.start("sleep", {"30"});
      QVERIFY(child.waitForStarted());
    }
    QVERIFY(InstanceLock(file).held());
    child.kill();
    child.waitForFinished();
  }

  void unusableFolderBlocksNoOne() {
    const InstanceLock lock(m_dir.filePath("missing/d.lock"));
    QVERIFY(!lock.held());
    QVERIFY(!lock.heldElsewhere());
  }
};

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
