#include "transcript/core/ConversionFolder.h"

#include "platform/core/OfficePipes.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kPrefix[] = "tarvelon-rtf-office-";
const char kHold[] = ".in-use";

void emptyFolder(const QString &path) {
  QDir dir(path);
  for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (entry.isDir() && !entry.isSymLink())
      QDir(entry.filePath()).removeRecursively();
    else
      QFile::remove(entry.filePath());
  }
}

bool anyListened(const QStringList &sockets) {
  for (const QString &socket : sockets)
    if (QFileInfo::exists(socket) && SocketListenedOn(socket)) return true;
  return false;
}

// Whether the run that made the folder has ended: nothing holds its lock.
// A folder without one (being made, or left by an older program) counts as
// ended once it is a minute old.
bool runEnded(const QString &folder) {
  const QByteArray hold = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kHold));
  const int fd = ::open(hold.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return QFileInfo(folder).lastModified().secsTo(QDateTime::currentDateTime()) > 60;
  const bool ended = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return ended;
}

} // namespace

ConversionFolder &ConversionFolder::ofThisRun() {
  static ConversionFolder folder;
  return folder;
}

ConversionFolder::ConversionFolder() {
  QByteArray pattern = QFile::encodeName(QDir(QDir::tempPath()).filePath(QLatin1String(kPrefix) + QStringLiteral("XXXXXX")));
  if (!::mkdtemp(pattern.data())) return;
  const QString root = QFile::decodeName(pattern);
  // The lock is taken before it is given its name, so another run never
  // sees the folder's lock free while this run lives.
  const QByteArray fresh = QFile::encodeName(root + QStringLiteral("/.in-use.new"));
  const int fd = ::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      ::rename(fresh.constData(), QFile::encodeName(root + QLatin1Char('/') + QLatin1String(kHold)).constData()) != 0) {
    if (fd >= 0) ::close(fd);
    QDir(root).removeRecursively();
    return;
  }
  m_root = root;
  m_hold = fd;
}

ConversionFolder::~ConversionFolder() {
  if (!ready()) return;
  // At the program's end: an office still converting keeps its folder,
  // which the next conversion removes once it has ended.
  clearAfterOffice(true);
  const QDir folder(m_root);
  if (folder.entryList({QStringLiteral("profile-*")}, QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
    QDir(m_root).removeRecursively();
  ::close(m_hold);
}

QString ConversionFolder::profile() const {
  return ready() ? m_root + QStringLiteral("/profile-%1").arg(m_profile) : QString();
}
QString ConversionFolder::temp() const { return ready() ? m_root + QStringLiteral("/tmp") : QString(); }

bool ConversionFolder::officeRuns(int graceMs) const {
  if (!ready()) return false;
  QElapsedTimer clock;
  clock.start();
  bool runs = anyListened(OfficePipeSockets(profile()));
  while (runs && clock.elapsed() < graceMs) {
    QThread::msleep(20);
    runs = anyListened(OfficePipeSockets(profile()));
  }
  return runs;
}

void ConversionFolder::clearAfterOffice(bool freshProfile, bool ended) {
  if (!ready()) return;
  const QString current = QFileInfo(profile()).fileName();
  // The next office would hand its work to one still running there.
  if (officeRuns(ended ? 1000 : 0)) freshProfile = true;
  bool anyRuns = false;
  for (const QString &name : QDir(m_root).entryList({QStringLiteral("profile-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString path = m_root + QLatin1Char('/') + name;
    const QStringList sockets = OfficePipeSockets(path);
    if (anyListened(sockets)) {
      anyRuns = true;
      continue;
    }
    if (name != current || freshProfile) QDir(path).removeRecursively();
    RemoveDeadSockets(sockets);
  }
  if (!anyRuns) emptyFolder(temp());
  if (freshProfile) ++m_profile;
}

void ConversionFolder::clearEndedRuns() {
  const QString own = ofThisRun().root();
  const QDir temp(QDir::tempPath());
  for (const QFileInfo &entry : temp.entryInfoList({QLatin1String(kPrefix) + QLatin1Char('*')},
                                                   QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const QString folder = entry.absoluteFilePath();
    if (entry.isSymLink() || folder == own) continue;
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || st.st_uid != ::getuid()) continue;
    if (!runEnded(folder)) continue;
    // The profile is the folder itself where an older program left it.
    QStringList sockets = OfficePipeSockets(folder);
    for (const QString &name : QDir(folder).entryList({QStringLiteral("profile-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
      sockets << OfficePipeSockets(folder + QLatin1Char('/') + name);
    if (anyListened(sockets)) continue;
    QDir(folder).removeRecursively();
    RemoveDeadSockets(sockets);
  }
}
