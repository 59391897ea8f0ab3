#include "platform/wordproc/libreoffice/OfficeProcesses.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace wordproc {

namespace {

QString cleanProfile(const QString &profileDir) {
  return QDir::cleanPath(QFileInfo(profileDir).absoluteFilePath());
}

bool hasArgument(const QString &procDir, const QByteArray &argument) {
  QFile cmdline(procDir + QStringLiteral("/cmdline"));
  if (!cmdline.open(QIODevice::ReadOnly)) return false;
  return cmdline.readAll().split('\0').contains(argument);
}

// Sends the signal through a handle on the process, after checking through
// that handle's process that it still runs with the profile: a number that
// was given to another process meanwhile is never signalled.
void signalIfOurs(qint64 pid, const QByteArray &argument, int signal) {
  // Called directly: the C library's header of these calls is not usable
  // from C++ here.
  const int handle = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
  if (handle < 0) return;
  if (hasArgument(QStringLiteral("/proc/%1").arg(pid), argument))
    ::syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0);
  ::close(handle);
}

// The office's own pipe is named by its profile's address: the MD5 of the
// address's UTF-16 text, each byte in hex without a leading zero. The
// address may reach it encoded or not, so both are taken.
QStringList officePipeNames(const QString &profileDir) {
  QStringList names;
  const QUrl url = QUrl::fromLocalFile(cleanProfile(profileDir));
  for (const QString &address : {url.toString(QUrl::FullyEncoded), url.toString()}) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char *>(address.utf16()), address.size() * 2), QCryptographicHash::Md5);
    QString hash;
    for (const char byte : digest) hash += QString::number(quint8(byte), 16);
    names << QStringLiteral("SingleOfficeIPC_") + hash;
  }
  names.removeDuplicates();
  return names;
}

// Whether anything accepts on the socket: only a refused connection says
// that nothing does.
bool listenedOn(const QByteArray &socketPath) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return true;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
  const bool answered = ::connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  const bool refused = !answered && errno == ECONNREFUSED;
  ::close(s);
  return !refused;
}

} // namespace

QString OfficeTempDirFor(const QString &profileDir) {
  return cleanProfile(profileDir) + QStringLiteral("/tmp");
}

void ClearLeftoversOfProfile(const QString &profileDir) {
  if (!ProcessesOfProfile(profileDir).isEmpty()) return;
  QDir temp(OfficeTempDirFor(profileDir));
  for (const QFileInfo &entry : temp.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (entry.isDir() && !entry.isSymLink())
      QDir(entry.filePath()).removeRecursively();
    else
      QFile::remove(entry.filePath());
  }
  // The office's pipes are sockets in /tmp, whatever its temporary folder.
  // A killed process is gone from the process list a moment before its
  // sockets are closed, so each is given a second to stop answering.
  const QStringList pipes = officePipeNames(profileDir) << PipeNameFor(profileDir);
  QElapsedTimer clock;
  clock.start();
  for (const QString &name : pipes) {
    const QByteArray socket = QFile::encodeName(QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(name));
    struct stat st {};
    if (::lstat(socket.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) continue;
    bool listened = listenedOn(socket);
    while (listened && clock.elapsed() < 1000) {
      QThread::msleep(20);
      listened = listenedOn(socket);
    }
    if (!listened) ::unlink(socket.constData());
  }
}

QString ProfileArgument(const QString &profileDir) {
  // Encoded: the office takes a blank in the address for its end.
  return QStringLiteral("-env:UserInstallation=") +
         QUrl::fromLocalFile(cleanProfile(profileDir)).toString(QUrl::FullyEncoded);
}

QString PipeNameFor(const QString &profileDir) {
  const QByteArray key = QCryptographicHash::hash(cleanProfile(profileDir).toUtf8(), QCryptographicHash::Sha1);
  return QStringLiteral("tarvelon_") + QString::fromLatin1(key.toHex().left(20));
}

QList<qint64> ProcessesOfProfile(const QString &profileDir) {
  const QByteArray argument = ProfileArgument(profileDir).toUtf8();
  QList<qint64> out;
  const QDir proc(QStringLiteral("/proc"));
  for (const QString &name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool numeric = false;
    const qint64 pid = name.toLongLong(&numeric);
    if (!numeric || pid == ::getpid()) continue;
    struct stat st {};
    if (::stat(QFile::encodeName(proc.filePath(name)).constData(), &st) != 0 || st.st_uid != ::geteuid()) continue;
    if (hasArgument(proc.filePath(name), argument)) out << pid;
  }
  return out;
}

void EndProcessesOfProfile(const QString &profileDir, bool hard) {
  const QByteArray argument = ProfileArgument(profileDir).toUtf8();
  const QList<int> ways = hard ? QList<int>{SIGKILL} : QList<int>{SIGTERM, SIGKILL};
  for (int signal : ways) {
    QList<qint64> left = ProcessesOfProfile(profileDir);
    if (left.isEmpty()) break;
    for (qint64 pid : left) signalIfOurs(pid, argument, signal);
    QElapsedTimer clock;
    clock.start();
    while (!left.isEmpty() && clock.elapsed() < 3000) {
      QThread::msleep(20);
      left = ProcessesOfProfile(profileDir);
    }
  }
  ClearLeftoversOfProfile(profileDir);
}

void RemoveLocksOfProfile(const QStringList &files, const QString &profileDir) {
  for (const QString &file : files) {
    const QFileInfo info(file);
    QFile lock(info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#')));
    if (!lock.open(QIODevice::ReadOnly)) continue;
    // "full name,user,host,date,profile;": the profile is the last field.
    QString line = QString::fromUtf8(lock.readAll()).trimmed();
    lock.close();
    if (line.endsWith(QLatin1Char(';'))) line.chop(1);
    const QString profile = line.section(QLatin1Char(','), -1);
    if (QDir::cleanPath(QUrl(profile).toLocalFile()) == cleanProfile(profileDir)) lock.remove();
  }
}

} // namespace wordproc
