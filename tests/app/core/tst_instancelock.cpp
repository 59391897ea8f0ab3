// One running copy per program folder: the lock is refused while another
// process holds it, also on a folder its user may not write in, and is free
// again the moment that process is killed.
#include "app/core/InstanceLock.h"
#include "support/ReadOnlyPath.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process of its own that takes the lock and waits to be killed.
pid_t startHolder(const QString &folder) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    InstanceLock lock(folder);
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

  // A program folder of its own for one case.
  QString folder(const char *name) {
    const QString path = m_dir.filePath(QString::fromLatin1(name));
    return QDir().mkpath(path) ? path : QString();
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  // Also in a folder nobody may make files in (the lock once was a file made
  // there, and a second copy then ran unchecked); the folder gains no file.
  void secondCopyRefusedUntilTheFirstIsKilled_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("writable folder") << false;
    QTest::newRow("read-only folder") << true;
  }

  void secondCopyRefusedUntilTheFirstIsKilled() {
    QFETCH(bool, readOnly);
    const QString file = folder(readOnly ? "a-ro" : "a");
    QVERIFY(!file.isEmpty());
    std::optional<ReadOnlyPath> locked;
    if (readOnly) locked.emplace(file);
    pid_t first = startHolder(file);
    QVERIFY(first > 0);
    auto killFirst = [&first] {
      if (first <= 0) return;
      kill(first, SIGKILL);
      waitpid(first, nullptr, 0);
      first = -1;
    };
    const auto reap = qScopeGuard(killFirst);
    {
      const InstanceLock second(file);
      QVERIFY(!second.held());
      QVERIFY(second.heldElsewhere());
    }
    // Killed without a chance to clean up: the lock does not stay behind.
    killFirst();
    const InstanceLock third(file);
    QVERIFY(third.held());
    QVERIFY(!third.heldElsewhere());
    QCOMPARE(QDir(file).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  }

  void releasedWhenTheCopyEnds() {
    const QString file = folder("b");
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
    const QString file = folder("c");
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
