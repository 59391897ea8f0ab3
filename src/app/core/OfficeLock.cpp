#include "app/core/OfficeLock.h"

#include "platform/core/OfficePipes.h"
#include "app/core/RunningOffices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

namespace {

QString userName() {
  const passwd *pw = ::getpwuid(::geteuid());
  return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

// "host.example.org" and "host" name the same machine.
QString shortHost(const QString &host) { return host.section(QLatin1Char('.'), 0, 0).toLower(); }

// A profile as a local folder, from its address or its path.
QString profileFolder(const QString &urlOrPath) {
  const QString path = urlOrPath.startsWith(QLatin1String("file:")) ? QUrl(urlOrPath).toLocalFile() : urlOrPath;
  return QDir::cleanPath(path);
}

} // namespace

QString OfficeLockFile(const QString &documentPath) {
  const QFileInfo info(documentPath);
  return info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'));
}

QString LockedDocument(const QString &lockFile) {
  const QFileInfo info(lockFile);
  QString name = info.fileName();
  if (name.startsWith(QLatin1String(".~lock.")) && name.endsWith(QLatin1Char('#'))) name = name.mid(7).chopped(1);
  return info.dir().filePath(name);
}

QString OfficeLockOwner::who() const {
  if (fullName.isEmpty() || fullName == user) return user;
  return fullName + QStringLiteral("（") + user + QStringLiteral("）");
}

bool ReadOfficeLock(const QString &lockFile, OfficeLockOwner &owner) {
  QFile file(lockFile);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // "full name,user,host,date,profile;" - the full name may hold commas, so
  // the fields are counted from the end.
  QString line = QString::fromUtf8(file.readAll()).trimmed();
  if (line.endsWith(QLatin1Char(';'))) line.chop(1);
  const QStringList fields = line.split(QLatin1Char(','));
  if (fields.size() < 5) return false;
  owner.fullName = fields.mid(0, fields.size() - 4).join(QLatin1Char(','));
  owner.user = fields.at(fields.size() - 4);
  owner.host = fields.at(fields.size() - 3);
  owner.profileAddress = fields.last();
  owner.profile = profileFolder(owner.profileAddress);
  return true;
}

bool IsStaleOfficeLock(const QString &lockFile) {
  OfficeLockOwner owner;
  if (!ReadOfficeLock(lockFile, owner)) return false;
  if (owner.user != userName() || shortHost(owner.host) != shortHost(QSysInfo::machineHostName())) return false;
  // An office keeps the document it shows open, and the office of the
  // profile answers on its pipe while it runs, however it was started and
  // whatever became of the way to its profile since.
  if (OfficeHoldsFile(LockedDocument(lockFile))) return false;
  if (OfficePipeOfProfile(owner.profileAddress) == OfficePipe::Answering) return false;
  return !OfficeMayUseProfile(owner.profile);
}
