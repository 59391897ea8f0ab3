#pragma once
// The processes of an office, found by the profile folder on their command
// line: the offices tests start and stop are told apart from those other
// tests run at the same time.
#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>
#include <QUrl>

#include <unistd.h>

// The processes that name the profile; with officeOnly the office proper
// ("soffice.bin") alone, not its launcher.
inline QList<qint64> ProcessesWithProfile(const QString &profile, bool officeOnly) {
  QList<qint64> out;
  const QDir proc("/proc");
  for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(proc.filePath(pid + "/comm"));
    QFile cmdline(proc.filePath(pid + "/cmdline"));
    if (!comm.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly)) continue;
    if (officeOnly && comm.readAll().trimmed() != "soffice.bin") continue;
    // The folder as a path, or as the address the program gives the office.
    const QByteArray args = cmdline.readAll();
    if (args.contains(QFile::encodeName(profile)) ||
        args.contains(QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded).toUtf8()))
      out << pid.toLongLong();
  }
  return out;
}

// The socket files in /tmp the processes listen on ("OSL_PIPE_…"): an office
// that is killed leaves them behind, so a test that kills one removes them.
inline QStringList OfficeSocketFiles(const QList<qint64> &pids) {
  QSet<QByteArray> inodes;  // "socket:[inode]" of every open descriptor
  for (qint64 pid : pids) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
      char target[64];
      const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
      if (n > 9 && QByteArray(target, int(n)).startsWith("socket:[")) inodes << QByteArray(target + 8, int(n) - 9);
    }
  }
  QStringList out;
  QFile table(QStringLiteral("/proc/net/unix"));  // Num RefCount Protocol Flags Type St Inode Path
  if (!table.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray &line : table.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 8 || !inodes.contains(fields.at(6)) || !fields.at(7).startsWith("/tmp/OSL_PIPE_")) continue;
    const QString path = QFile::decodeName(fields.at(7));
    if (!out.contains(path)) out << path;
  }
  return out;
}
