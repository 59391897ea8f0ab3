/*
 * Finds the processes of one office profile and clears what they leave behind. It scans /proc for
 * this user's processes whose command line holds the exact argument built by ProfileArgument. It
 * signals each one through a process handle. EndProcessesOfProfile repeats that scan between
 * signals. Temporary files and sockets are removed only once the scan finds no process of the
 * profile.
 */
#include "platform/wordproc/libreoffice/OfficeProcesses.h"

#include "platform/core/OfficePipes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wordproc {

namespace {

// The path is made absolute and cleaned, so "p/", "x/../p" and a relative "p" all give the same
// text. The argument, the temporary folder and the lock comparison all rely on that.
QString cleanProfile(const QString &profileDir) {
  return QDir::cleanPath(QFileInfo(profileDir).absoluteFilePath());
}

bool hasArgument(const QString &procDir, const QByteArray &argument) {
  QFile cmdline(procDir + QStringLiteral("/cmdline"));
  if (!cmdline.open(QIODevice::ReadOnly)) return false;
  // The cmdline file separates arguments with NUL bytes. The argument must equal one of them
  // whole, so a profile whose path only begins with ours does not match.
  return cmdline.readAll().split('\0').contains(argument);
}

// Sends the signal through a handle on the process, after checking through
// that handle's process that it still runs with the profile: a number that
// was given to another process meanwhile is never signalled.
void signalIfOurs(qint64 pid, const QByteArray &argument, int signal) {
  // Called directly: the C library's header of these calls is not usable
  // from C++ here.
  const int handle = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
  // When no handle can be had, nothing is signalled.
  if (handle < 0) return;
  if (hasArgument(QStringLiteral("/proc/%1").arg(pid), argument))
    ::syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0);
  ::close(handle);
}

} // namespace

QString OfficeTempDirFor(const QString &profileDir) {
  return cleanProfile(profileDir) + QStringLiteral("/tmp");
}

void ClearLeftoversOfProfile(const QString &profileDir) {
  if (!ProcessesOfProfile(profileDir).isEmpty()) return;
  QDir temp(OfficeTempDirFor(profileDir));
  for (const QFileInfo &entry : temp.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    // A link to a folder is removed as a link and never followed, so only entries inside the
    // temporary folder go.
    if (entry.isDir() && !entry.isSymLink())
      QDir(entry.filePath()).removeRecursively();
    else
      QFile::remove(entry.filePath());
  }
  RemoveDeadSockets(OfficePipeSockets(profileDir, {PipeNameFor(profileDir)}));
}

QString ProfileArgument(const QString &profileDir) {
  // Encoded: the office takes a blank in the address for its end.
  return QStringLiteral("-env:UserInstallation=") +
         QUrl::fromLocalFile(cleanProfile(profileDir)).toString(QUrl::FullyEncoded);
}

QList<qint64> ProcessesOfProfile(const QString &profileDir) {
  const QByteArray argument = ProfileArgument(profileDir).toUtf8();
  QList<qint64> out;
  const QDir proc(QStringLiteral("/proc"));
  for (const QString &name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool numeric = false;
    const qint64 pid = name.toLongLong(&numeric);
    // The program itself is never counted, so a caller never signals its own process.
    if (!numeric || pid == ::getpid()) continue;
    struct stat st {};
    // The owner of the /proc entry is the process's owner. An entry that vanished after listing
    // fails stat and is skipped.
    if (::stat(QFile::encodeName(proc.filePath(name)).constData(), &st) != 0 || st.st_uid != ::geteuid()) continue;
    if (hasArgument(proc.filePath(name), argument)) out << pid;
  }
  return out;
}

void EndProcessesOfProfile(const QString &profileDir, bool hard) {
  const QByteArray argument = ProfileArgument(profileDir).toUtf8();
  // A soft end sends SIGTERM and waits up to 3 s, then sends SIGKILL and waits up to 3 s more. A
  // hard end runs only the second round.
  const QList<int> ways = hard ? QList<int>{SIGKILL} : QList<int>{SIGTERM, SIGKILL};
  for (int signal : ways) {
    QList<qint64> left = ProcessesOfProfile(profileDir);
    // When nothing is left before a round, later signals are skipped, but leftovers are still
    // cleared below.
    if (left.isEmpty()) break;
    for (qint64 pid : left) signalIfOurs(pid, argument, signal);
    QElapsedTimer clock;
    clock.start();
    // The profile is rescanned every 20 ms, and a round ends early once the scan is empty.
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
    // For example, the lock of /d/a.docx is /d/.~lock.a.docx#.
    QFile lock(info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#')));
    if (!lock.open(QIODevice::ReadOnly)) continue;
    // "full name,user,host,date,profile;": the profile is the last field.
    QString line = QString::fromUtf8(lock.readAll()).trimmed();
    lock.close();
    // A trailing ';' is dropped before the last comma-separated field is taken. A line with no
    // comma yields the whole line.
    if (line.endsWith(QLatin1Char(';'))) line.chop(1);
    const QString profile = line.section(QLatin1Char(','), -1);
    // The field is a file URL. Turned into a cleaned local path, it must equal ours exactly, so an
    // empty or foreign field leaves the lock.
    if (QDir::cleanPath(QUrl(profile).toLocalFile()) == cleanProfile(profileDir)) lock.remove();
  }
}

} // namespace wordproc
