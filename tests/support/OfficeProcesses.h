#pragma once
// The processes of an office, found by the profile folder on their command
// line: the offices tests start and stop are told apart from those other
// tests run at the same time.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QThread>
#include <QUrl>

#include <csignal>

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

// Kills every process that names the profile (a stopped one too) and waits
// until they are gone, at most 10 seconds: what a test leaves of an office.
inline void KillProcessesWithProfile(const QString &profile) {
  for (qint64 pid : ProcessesWithProfile(profile, false)) ::kill(pid_t(pid), SIGKILL);
  QElapsedTimer clock;
  clock.start();
  while (!ProcessesWithProfile(profile, false).isEmpty() && clock.elapsed() < 10000) QThread::msleep(50);
}
