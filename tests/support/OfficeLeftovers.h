#pragma once
// What an office ended on purpose leaves behind, cleared by the test that
// ends it. An office removes its temporary folder and the sockets of its
// pipes (in /tmp, whatever TMPDIR names) only when it ends normally; one
// that is killed, or cannot start, leaves them for ever. While the guard
// lives, offices started from this process keep their temporary files in a
// folder of the guard's own; when it goes, that folder goes, and so do the
// pipes of the guarded profiles on which no office listens any more.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class OfficeLeftovers {
public:
  explicit OfficeLeftovers(const QStringList &profiles) : m_profiles(profiles) {
    m_hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    m_oldTemp = qgetenv("TMPDIR");
    if (m_temp.isValid()) qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
  }
  ~OfficeLeftovers() {
    if (m_hadTemp)
      qputenv("TMPDIR", m_oldTemp);
    else
      qunsetenv("TMPDIR");
    // A killed office is gone from the process list a moment before its
    // sockets are closed: each is given a second to stop answering.
    QElapsedTimer clock;
    clock.start();
    for (const QString &profile : m_profiles)
      for (const QString &name : pipeNames(profile)) {
        const QByteArray socket = QFile::encodeName(QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(name));
        if (!QFileInfo(QFile::decodeName(socket)).exists()) continue;
        bool listened = listening(socket);
        while (listened && clock.elapsed() < 1000) {
          QThread::msleep(20);
          listened = listening(socket);
        }
        if (!listened) ::unlink(socket.constData());
      }
  }
  OfficeLeftovers(const OfficeLeftovers &) = delete;
  OfficeLeftovers &operator=(const OfficeLeftovers &) = delete;

private:
  // The office's own pipe, named by its profile's address (the MD5 of the
  // address's UTF-16 text, each byte in hex without a leading zero), and
  // the one the program accepts on (SHA-1 of the profile's path).
  static QStringList pipeNames(const QString &profile) {
    const QString path = QDir::cleanPath(QFileInfo(profile).absoluteFilePath());
    QStringList names;
    for (const QString &address : {QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded),
                                   QUrl::fromLocalFile(path).toString()}) {
      QString hash;
      const QByteArray digest = QCryptographicHash::hash(
          QByteArray(reinterpret_cast<const char *>(address.utf16()), address.size() * 2), QCryptographicHash::Md5);
      for (const char byte : digest) hash += QString::number(quint8(byte), 16);
      names << QStringLiteral("SingleOfficeIPC_") + hash;
    }
    names << QStringLiteral("tarvelon_") +
                 QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
    names.removeDuplicates();
    return names;
  }
  static bool listening(const QByteArray &socketPath) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0) return true;  // cannot tell: left alone
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
    const bool answered = ::connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    const bool refused = !answered && errno == ECONNREFUSED;
    ::close(s);
    return !refused;
  }

  QStringList m_profiles;
  QTemporaryDir m_temp;
  QByteArray m_oldTemp;
  bool m_hadTemp = false;
};
