#pragma once
// An office the user started from a shell, headless, with a document open:
// `soffice document` (or another program that starts the office), in an
// environment of the test's choice and with the arguments given (none names
// a profile unless the test gives one). It runs in a process group of its
// own, so that it is killed, launcher and office together, as a crash ends
// it, and always by the end of the object's life. Its temporary files, which
// a killed office leaves, go to a folder of the object's own; the sockets of
// its pipes, which a killed office leaves too, stay until the object goes.
#include "support/OfficeProcesses.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

class UsersOffice {
public:
  UsersOffice(const QString &document, const QProcessEnvironment &env, const QStringList &arguments = {},
              const QString &program = QStringLiteral("/usr/lib/libreoffice/program/soffice")) {
    m_office.setProgram(program);
    m_office.setArguments(arguments + QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                                  QStringLiteral("--nologo"), document});
    QProcessEnvironment withTemp = env;
    withTemp.insert(QStringLiteral("TMPDIR"), m_temp.path());
    m_office.setProcessEnvironment(withTemp);
    m_office.setStandardOutputFile(QProcess::nullDevice());
    m_office.setStandardErrorFile(QProcess::nullDevice());
    m_office.setChildProcessModifier([] { ::setsid(); });
    m_office.start();
    if (m_office.waitForStarted()) m_group = pid_t(m_office.processId());
  }
  ~UsersOffice() {
    kill();
    for (const QString &socket : m_sockets) QFile::remove(socket);
  }
  UsersOffice(const UsersOffice &) = delete;
  UsersOffice &operator=(const UsersOffice &) = delete;

  bool started() const { return m_group > 0; }
  // Stops every process of the office (SIGSTOP), as a hung office stands.
  bool stop() { return m_group > 0 && ::kill(-m_group, SIGSTOP) == 0; }
  // Ends the office with SIGKILL and waits until none of its processes is
  // left. Returns whether they are all gone within 10 seconds.
  bool kill() {
    if (m_group <= 0) return true;
    m_sockets << OfficeSocketFiles(processes());
    ::kill(-m_group, SIGKILL);
    m_office.waitForFinished(10000);
    for (int i = 0; i < 500 && ::kill(-m_group, 0) == 0; ++i) ::usleep(20000);
    const bool gone = ::kill(-m_group, 0) != 0;
    if (gone) m_group = 0;
    return gone;
  }

  // The processes of the office's group.
  QList<qint64> processes() const {
    QList<qint64> out;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile stat(proc.filePath(pid + QStringLiteral("/stat")));
      if (!stat.open(QIODevice::ReadOnly)) continue;
      // "pid (name) state ppid pgrp ...": the name may hold blanks.
      const QByteArray line = stat.readAll();
      const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
      if (after.size() > 2 && after.at(2).toLongLong() == m_group) out << pid.toLongLong();
    }
    return out;
  }

private:
  QTemporaryDir m_temp;
  QStringList m_sockets;
  QProcess m_office;
  pid_t m_group = 0;
};
