#include "platform/core/OfficePipe.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The pipe's name: the MD5 of the address's UTF-16 text, each byte in hex
// without a leading zero. The address is taken as written, and encoded and
// decoded as well, since it may reach the office either way.
QStringList pipeNames(const QString &address) {
  QStringList addresses{address, QUrl(address).toString(QUrl::FullyEncoded), QUrl(address).toString()};
  addresses.removeDuplicates();
  QStringList names;
  for (const QString &a : addresses) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char *>(a.utf16()), a.size() * 2), QCryptographicHash::Md5);
    QString hash;
    for (const char byte : digest) hash += QString::number(quint8(byte), 16);
    names << QStringLiteral("OSL_PIPE_%1_SingleOfficeIPC_%2").arg(::getuid()).arg(hash);
  }
  return names;
}

OfficePipe stateOf(const QByteArray &path) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) return errno == ENOENT ? OfficePipe::Missing : OfficePipe::Answering;
  if (!S_ISSOCK(st.st_mode)) return OfficePipe::Answering;
  sockaddr_un address{};
  if (size_t(path.size()) >= sizeof address.sun_path) return OfficePipe::Answering;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  // Not blocking: a stopped office whose queue is full still counts.
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) return OfficePipe::Answering;
  const bool connected = ::connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  const int why = errno;
  ::close(s);
  // Only a refused connection says that nobody listens.
  return !connected && why == ECONNREFUSED ? OfficePipe::Silent : OfficePipe::Answering;
}

} // namespace

OfficePipe OfficePipeOfProfile(const QString &profileAddress) {
  OfficePipe state = OfficePipe::Missing;
  // The office makes its pipes in /tmp, or in /var/tmp where it cannot.
  for (const char *folder : {"/tmp/", "/var/tmp/"})
    for (const QString &name : pipeNames(profileAddress)) {
      const OfficePipe one = stateOf(folder + QFile::encodeName(name));
      if (one == OfficePipe::Answering) return one;
      if (one == OfficePipe::Silent) state = one;
    }
  return state;
}
