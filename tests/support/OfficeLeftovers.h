#pragma once
// What an office ended on purpose leaves behind, cleared by the test that
// ends it. An office removes its temporary folder and the sockets of its
// pipes (in /tmp, whatever TMPDIR names) only when it ends normally; one
// that is killed, or cannot start, leaves them for ever. While the guard
// lives, offices started from this process keep their temporary files in a
// folder of the guard's own; when it goes, that folder goes, and so do the
// pipes of the guarded profiles on which no office listens any more.
#include "platform/core/OfficePipes.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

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
    // The office's own pipes and the one the program accepts on; a killed
    // office's sockets are given a second to stop answering.
    for (const QString &profile : m_profiles) RemoveDeadSockets(OfficePipeSockets(profile, {PipeNameFor(profile)}));
  }
  OfficeLeftovers(const OfficeLeftovers &) = delete;
  OfficeLeftovers &operator=(const OfficeLeftovers &) = delete;

private:
  QStringList m_profiles;
  QTemporaryDir m_temp;
  QByteArray m_oldTemp;
  bool m_hadTemp = false;
};
