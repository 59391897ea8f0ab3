// Whether an office of a profile runs, asked of the pipe it keeps for that
// profile: a socket of the office's own name in /tmp that something listens
// on, one nobody listens on any more, none, a stopped listener whose queue is
// full, and a file of that name that is no socket.
#include "platform/core/OfficePipes.h"

#include <QFile>
#include <QtTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The address as a lock file of the office names it, and the name of the pipe
// that office made for it (both read from a running LibreOffice).
const QString Address = QStringLiteral("file:///tmp/tarvelon-test-profile/%E4%B8%AD%20x");
const QString PipeName = QStringLiteral("SingleOfficeIPC_a87e894da226d828569aff4af78cedd");

QByteArray socketPath() {
  return QFile::encodeName(QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(PipeName));
}

// A listening socket at the pipe's place, with a queue of the given length.
int listenAt(int backlog) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath().constData(), sizeof address.sun_path - 1);
  if (s < 0 || ::bind(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
      ::listen(s, backlog) != 0)
    return -1;
  return s;
}

} // namespace

class TestOfficePipe : public QObject {
  Q_OBJECT

private slots:
  void init() { ::unlink(socketPath().constData()); }
  void cleanup() { ::unlink(socketPath().constData()); }

  void noPipe() { QCOMPARE(OfficePipeOfProfile(Address), OfficePipe::Missing); }

  void listenedOnThenLeft() {
    const int s = listenAt(16);
    QVERIFY(s >= 0);
    QCOMPARE(OfficePipeOfProfile(Address), OfficePipe::Answering);
    // The address as the office was given it, undecoded, names the same office.
    QCOMPARE(OfficePipeOfProfile(QStringLiteral("file:///tmp/tarvelon-test-profile/中 x")), OfficePipe::Answering);
    ::close(s);  // as a killed office leaves its socket
    QCOMPARE(OfficePipeOfProfile(Address), OfficePipe::Silent);
  }

  // A stopped office accepts nothing; once its queue is full a connection
  // would wait. The question neither waits nor takes it for ended.
  void fullQueueOfAStoppedOffice() {
    const int s = listenAt(0);
    QVERIFY(s >= 0);
    QList<int> waiting;
    for (int i = 0; i < 4; ++i) {
      const int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, socketPath().constData(), sizeof address.sun_path - 1);
      ::connect(c, reinterpret_cast<const sockaddr *>(&address), sizeof address);
      waiting << c;
    }
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(OfficePipeOfProfile(Address), OfficePipe::Answering);
    QVERIFY(clock.elapsed() < 1000);
    for (int c : waiting) ::close(c);
    ::close(s);
  }

  // Something else of that name: it cannot be told, so it counts.
  void notASocket() {
    QFile file(QFile::decodeName(socketPath()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(OfficePipeOfProfile(Address), OfficePipe::Answering);
  }
};

QTEST_GUILESS_MAIN(TestOfficePipe)
#include "tst_officepipe.moc"
