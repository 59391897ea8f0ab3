#include "platform/core/OfficePipes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

QStringList OfficePipeSockets(const QString &profileDir, const QStringList &pipeNames) {
  // The office's own pipe: the MD5 of the address's UTF-16 text, each byte
  // in hex without a leading zero.
  QStringList names;
  const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(profileDir).absoluteFilePath()));
  for (const QString &address : {url.toString(QUrl::FullyEncoded), url.toString()}) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char *>(address.utf16()), address.size() * 2), QCryptographicHash::Md5);
    QString hash;
    for (const char byte : digest) hash += QString::number(quint8(byte), 16);
    names << QStringLiteral("SingleOfficeIPC_") + hash;
  }
  names << pipeNames;
  names.removeDuplicates();
  QStringList sockets;
  for (const QString &name : names) sockets << QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(name);
  return sockets;
}

bool SocketListenedOn(const QString &socket) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return true;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, QFile::encodeName(socket).constData(), sizeof address.sun_path - 1);
  const bool answered = ::connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  const bool refused = !answered && errno == ECONNREFUSED;
  ::close(s);
  return !refused;
}

void RemoveDeadSockets(const QStringList &sockets) {
  QElapsedTimer clock;
  clock.start();
  for (const QString &socket : sockets) {
    const QByteArray path = QFile::encodeName(socket);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) continue;
    bool listened = SocketListenedOn(socket);
    while (listened && clock.elapsed() < 1000) {
      QThread::msleep(20);
      listened = SocketListenedOn(socket);
    }
    if (!listened) ::unlink(path.constData());
  }
}
