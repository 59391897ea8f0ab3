#pragma once
// Descriptors this process holds open across exec, as a library's may be
// (a recording being written, a device server's socket, a pipe): a program
// this process starts must hold none of them.
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

class HeldDescriptors {
public:
  // Opens the file (made when missing), a socket pair and a pipe.
  explicit HeldDescriptors(const QString &file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT, 0600);
    int pair[2] = {-1, -1}, pipe[2] = {-1, -1};
    if (fd >= 0) m_fds << fd;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0) m_fds << pair[0] << pair[1];
    if (::pipe(pipe) == 0) m_fds << pipe[0] << pipe[1];
  }
  ~HeldDescriptors() {
    for (int fd : m_fds) ::close(fd);
  }
  HeldDescriptors(const HeldDescriptors &) = delete;
  HeldDescriptors &operator=(const HeldDescriptors &) = delete;

  bool ok() const { return m_fds.size() == 5; }
  // What they refer to, as /proc shows it ("/path", "socket:[n]", "pipe:[n]").
  QStringList targets() const {
    QStringList out;
    for (int fd : m_fds) out << QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
    return out;
  }
  // Writes a program that, started, writes what its own descriptors refer to
  // and then its arguments ("arg:…", one a line) to the file that the
  // variable RECORD names.
  static bool writeRecorder(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write("#!/bin/sh\n"
            "for d in /proc/$$/fd/*; do readlink \"$d\"; done > \"$RECORD.part\"\n"
            "for a in \"$@\"; do echo \"arg:$a\"; done >> \"$RECORD.part\"\n"
            "mv \"$RECORD.part\" \"$RECORD\"\n");
    f.close();
    return f.setPermissions(f.permissions() | QFile::ExeOwner);
  }
  // Those of them a recorder's record names.
  QStringList heldIn(const QString &record) const {
    QFile f(record);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("no record")};
    const QStringList seen = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    QStringList out;
    for (const QString &target : targets())
      if (seen.contains(target)) out << target;
    return out;
  }
  // Those of them a process holds.
  QStringList heldBy(qint64 pid) const {
    const QStringList ours = targets();
    QStringList out;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
      const QString target = QFile::symLinkTarget(fds.filePath(fd));
      if (ours.contains(target)) out << target;
    }
    return out;
  }

private:
  QList<int> m_fds;
};

// Programs of the test's own, found first on the path while the guard
// lives, each a recorder (above) writing to record().
class RecordingPrograms {
public:
  explicit RecordingPrograms(const QStringList &names) : m_path(qgetenv("PATH")) {
    m_ok = m_bin.isValid();
    for (const QString &name : names) m_ok = m_ok && HeldDescriptors::writeRecorder(m_bin.filePath(name));
    qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    qputenv("RECORD", QFile::encodeName(record()));
  }
  ~RecordingPrograms() {
    qputenv("PATH", m_path);
    qunsetenv("RECORD");
  }
  RecordingPrograms(const RecordingPrograms &) = delete;
  RecordingPrograms &operator=(const RecordingPrograms &) = delete;

  bool ok() const { return m_ok; }
  QString filePath(const QString &name) const { return m_bin.filePath(name); }
  // Written once a recorder has run.
  QString record() const { return m_bin.filePath(QStringLiteral("record")); }
  // What the record holds, line by line.
  QStringList recorded() const {
    QFile f(record());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  }

private:
  QTemporaryDir m_bin;
  QByteArray m_path;
  bool m_ok = false;
};
