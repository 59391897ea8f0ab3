/*
 * Works out which Unix sockets an office makes for a profile and whether anything still listens on
 * them. Pipe names come from the MD5 of the profile's file address, plus the program's own name
 * from the SHA-1 of the cleaned profile path. Each socket is "OSL_PIPE_<uid>_<name>" in /tmp/ or
 * /var/tmp/. SocketListenedOn is the one probe: stateOf relies on it for OfficePipeOfProfile, and
 * RemoveDeadSockets relies on it before unlinking.
 */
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

namespace {

QString cleanProfile(const QString &profileDir) {
  return QDir::cleanPath(QFileInfo(profileDir).absoluteFilePath());
}

// The office's own pipe names of a profile's address: the MD5 of the
// address's UTF-16 text, each byte in hex without a leading zero. The address
// is taken as given, and encoded and decoded as well, since it may reach the
// office either way.
QStringList singleOfficeNames(const QString &address) {
  QStringList addresses{address, QUrl(address).toString(QUrl::FullyEncoded), QUrl(address).toString()};
  addresses.removeDuplicates();
  QStringList names;
  for (const QString &a : addresses) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char *>(a.utf16()), a.size() * 2), QCryptographicHash::Md5);
    QString hash;
    // Digits are not padded, so byte 0x0a gives "a" rather than "0a", and the 16-byte digest
    // yields between 16 and 32 hex digits.
    for (const char byte : digest) hash += QString::number(quint8(byte), 16);
    names << QStringLiteral("SingleOfficeIPC_") + hash;
  }
  return names;
}

QString socketIn(const char *folder, const QString &name) {
  return QStringLiteral("%1OSL_PIPE_%2_%3").arg(QLatin1String(folder)).arg(::getuid()).arg(name);
}

OfficePipe stateOf(const QString &socket) {
  struct stat st {};
  // Any lstat failure other than ENOENT counts as Answering, so an entry that cannot be examined
  // is never taken for a dead pipe.
  if (::lstat(QFile::encodeName(socket).constData(), &st) != 0)
    return errno == ENOENT ? OfficePipe::Missing : OfficePipe::Answering;
  if (!S_ISSOCK(st.st_mode)) return OfficePipe::Answering;
  return SocketListenedOn(socket) ? OfficePipe::Answering : OfficePipe::Silent;
}

} // namespace

QString PipeNameFor(const QString &profileDir) {
  const QByteArray key = QCryptographicHash::hash(cleanProfile(profileDir).toUtf8(), QCryptographicHash::Sha1);
  // Twenty hex digits are the first ten SHA-1 bytes, so every name is 29 characters, whatever the
  // length of the profile path.
  return QStringLiteral("tarvelon_") + QString::fromLatin1(key.toHex().left(20));
}

QStringList OfficePipeSockets(const QString &profileDir, const QStringList &pipeNames) {
  QStringList names =
      singleOfficeNames(QUrl::fromLocalFile(cleanProfile(profileDir)).toString(QUrl::FullyEncoded)) + pipeNames;
  names.removeDuplicates();
  QStringList sockets;
  for (const QString &name : names) sockets << socketIn("/tmp/", name);
  return sockets;
}

bool SocketListenedOn(const QString &socket) {
  const QByteArray path = QFile::encodeName(socket);
  sockaddr_un address{};
  // The address is zeroed, so a path shorter than sun_path keeps its terminating NUL; a path that
  // fills the field is reported as listened on.
  if (size_t(path.size()) >= sizeof address.sun_path) return true;  // cannot tell
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  // Not blocking: a stopped office whose queue is full still counts.
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) return true;
  const bool answered = ::connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  // errno is read before close can change it; EAGAIN or EINPROGRESS from the non-blocking connect
  // still count as listening.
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
    // One clock covers the whole list, so all sockets together wait about a second; once it has
    // run out, each later socket gets a single probe.
    while (listened && clock.elapsed() < 1000) {
      QThread::msleep(20);
      listened = SocketListenedOn(socket);
    }
    if (!listened) ::unlink(path.constData());
  }
}

OfficePipe OfficePipeOfProfile(const QString &profileAddress) {
  OfficePipe state = OfficePipe::Missing;
  // The office makes its pipes in /tmp, or in /var/tmp where it cannot.
  for (const char *folder : {"/tmp/", "/var/tmp/"})
    for (const QString &name : singleOfficeNames(profileAddress)) {
      const OfficePipe one = stateOf(socketIn(folder, name));
      // An answering socket ends the search at once; Silent outranks Missing, which stays only if
      // no name exists in either folder.
      if (one == OfficePipe::Answering) return one;
      if (one == OfficePipe::Silent) state = one;
    }
  return state;
}
