#pragma once
// While it lives, a folder or a file is read-only (its write bits cleared)
// for this thread, also when the tests run as root: root's right to write anywhere (CAP_DAC_OVERRIDE) is
// taken out of the thread's effective set and given back afterwards, so the
// kernel refuses writes by the mode bits as it does for an ordinary user.
#include "support/WithoutCapability.h"

#include <QFile>
#include <QString>

#include <optional>

class ReadOnlyPath {
public:
  explicit ReadOnlyPath(const QString &path) : m_path(path) {
    m_saved = QFile::permissions(path);
    QFile::setPermissions(path, m_saved & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup |
                                            QFile::WriteOther));
    m_noOverride.emplace(CAP_DAC_OVERRIDE);
  }
  ~ReadOnlyPath() {
    m_noOverride.reset();
    QFile::setPermissions(m_path, m_saved);
  }
  ReadOnlyPath(const ReadOnlyPath &) = delete;
  ReadOnlyPath &operator=(const ReadOnlyPath &) = delete;

private:
  QString m_path;
  QFile::Permissions m_saved;
  std::optional<WithoutCapability> m_noOverride;
};
