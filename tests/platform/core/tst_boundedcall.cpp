// A call into a process that stops answering (stopped with SIGSTOP): the
// caller gets its answer within the limit whether ending that process works
// or fails, and a call that could not be ended is let go and comes back
// later by itself without harm (the sanitized build checks the harm).
#include "platform/core/BoundedCall.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace bounded;

namespace {

// A process that holds the writing end of a pipe and writes nothing: a read
// of the other end waits until the process ends.
struct Silent {
  pid_t pid = -1;
  int readEnd = -1;
  bool start() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      ::dup2(fds[1], STDOUT_FILENO);
      ::execlp("sleep", "sleep", "60", static_cast<char *>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    readEnd = fds[0];
    return pid > 0;
  }
  // Whether the process is the program started (no longer the copy of the
  // test that the fork made, which has the test's signal handlers).
  bool running() const {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "sleep";
  }
  ~Silent() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

} // namespace

class TestBoundedCall : public QObject {
  Q_OBJECT
private slots:
  void stalledProcess_data() {
    QTest::addColumn<int>("endWith");   // the signal that is to end the stopped process
    QTest::addColumn<bool>("letGo");    // the call had not returned when CallWithin did
    // SIGKILL ends a stopped process; SIGTERM waits until it runs again.
    QTest::newRow("ended") << int(SIGKILL) << false;
    QTest::newRow("cannot be ended") << int(SIGTERM) << true;
  }
  void stalledProcess() {
    QFETCH(int, endWith);
    QFETCH(bool, letGo);
    Silent silent;
    QVERIFY(silent.start());
    QTRY_VERIFY(silent.running());
    QCOMPARE(::kill(silent.pid, SIGSTOP), 0);
    // What the call leaves behind lives as long as the call needs it.
    auto returned = std::make_shared<std::atomic<bool>>(false);
    auto bytes = std::make_shared<QByteArray>();
    const int fd = silent.readEnd;
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(50);
    QElapsedTimer clock;
    clock.start();
    const bool answered = CallWithin(
        500,
        [fd, returned, bytes] {
          char buffer[16];
          const ssize_t n = ::read(fd, buffer, sizeof buffer);
          if (n > 0) bytes->append(buffer, int(n));
          returned->store(true);
        },
        [&silent, endWith] { ::kill(silent.pid, endWith); }, 1000);
    const qint64 took = clock.elapsed();
    tick.stop();
    QVERIFY(!answered);
    QVERIFY2(took >= 500 && took < 2000, qPrintable(QString::number(took)));
    QVERIFY2(ticks >= 8, qPrintable(QString::number(ticks)));
    QCOMPARE(returned->load(), !letGo);
    if (letGo) {
      // The process runs again and takes its SIGTERM; the call returns by
      // itself, long after its caller went on.
      QCOMPARE(::kill(silent.pid, SIGCONT), 0);
      QTRY_VERIFY_WITH_TIMEOUT(returned->load(), 5000);
    }
    ::waitpid(silent.pid, nullptr, 0);
    silent.pid = -1;
    ::close(fd);
    QVERIFY(bytes->isEmpty());
  }

  // A call that answers in time passes on what it threw.
  void answerInTime() {
    QVERIFY(CallWithin(1000, [] {}, [] {}));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             CallWithin(1000, [] { throw std::runtime_error("x"); }, [] {}));
  }
};

QTEST_GUILESS_MAIN(TestBoundedCall)
#include "tst_boundedcall.moc"
