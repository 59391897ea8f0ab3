#include "app/core/RunningOffices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Environment = QHash<QByteArray, QString>;

// The folders an office may be using, or nothing when it cannot be told.
using Folders = std::optional<QStringList>;

bool readProcFile(const QString &path, QByteArray &content) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  content = file.readAll();
  return true;
}

// A process that has ended (or is ending) holds no document.
bool stillRuns(const QString &procDir) {
  QByteArray stat;
  if (!readProcFile(procDir + QStringLiteral("/stat"), stat)) return false;
  // "pid (name) state ...": the name may hold blanks and brackets.
  const int nameEnd = stat.lastIndexOf(')');
  const char state = nameEnd >= 0 && nameEnd + 2 < stat.size() ? stat.at(nameEnd + 2) : 'X';
  return state != 'Z' && state != 'X';
}

QString homeOfPasswd() {
  const passwd *pw = ::getpwuid(::geteuid());
  return pw ? QString::fromLocal8Bit(pw->pw_dir) : QString();
}

// The home folders the office may have taken: its HOME when that exists,
// else the one of the password database.
Folders homeFolders(const Environment &env) {
  const QString home = env.value("HOME");
  if (home.isEmpty()) return QStringList{homeOfPasswd()};
  if (!QDir::isAbsolutePath(home)) return std::nullopt;
  if (QFileInfo::exists(home)) return QStringList{home};
  // Perhaps only missing from where this program looks.
  return QStringList{home, homeOfPasswd()};
}

// The office's configuration folders: its XDG_CONFIG_HOME when set (the
// office falls back to HOME when that folder is missing), else $HOME/.config,
// or HOME itself where no .config folder can be made.
Folders configFolders(const Environment &env) {
  QStringList out;
  const QString xdg = env.value("XDG_CONFIG_HOME");
  if (!xdg.isEmpty()) {
    if (!QDir::isAbsolutePath(xdg)) return std::nullopt;
    out << xdg;
    if (QFileInfo::exists(xdg)) return out;
  }
  const Folders homes = homeFolders(env);
  if (!homes) return std::nullopt;
  for (const QString &home : *homes) {
    out << home + QStringLiteral("/.config");
    if (!QFileInfo(home + QStringLiteral("/.config")).isDir()) out << home;
  }
  return out;
}

// The folders a profile setting names, its variables replaced as the office
// replaces them. A variable this reading does not know: nothing.
Folders expandProfile(const QString &value, const Environment &env, const QString &programDir) {
  static const QRegularExpression variable(QStringLiteral(R"(\$(?:\{(\w+)\}|(\w+)))"));
  if (value.contains(QLatin1Char('\\'))) return std::nullopt;
  QStringList results{QString()};
  qsizetype from = 0;
  auto it = variable.globalMatch(value);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    const QString literal = value.mid(from, m.capturedStart() - from);
    from = m.capturedEnd();
    const QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    Folders replacements;
    if (name == QLatin1String("SYSUSERCONFIG")) replacements = configFolders(env);
    else if (name == QLatin1String("SYSUSERHOME")) replacements = homeFolders(env);
    else if (name == QLatin1String("ORIGIN")) replacements = QStringList{programDir};
    if (!replacements || literal.contains(QLatin1Char('$'))) return std::nullopt;
    QStringList next;
    for (const QString &done : results)
      for (const QString &folder : *replacements)
        next << done + literal + QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
    results = next;
  }
  const QString rest = value.mid(from);
  if (rest.contains(QLatin1Char('$'))) return std::nullopt;
  QStringList out;
  for (const QString &result : results) {
    const QString whole = result + rest;
    const QString path = whole.startsWith(QLatin1String("file:")) ? QUrl(whole).toLocalFile() : whole;
    if (!QDir::isAbsolutePath(path)) return std::nullopt;
    out << QDir::cleanPath(path);
  }
  return out;
}

// The profile setting of the office's installation, beside its program
// (looked up through the process's own view of the file system).
std::optional<QString> installationProfile(const QString &procDir, QString &programDir) {
  char target[PATH_MAX];
  const ssize_t n = ::readlink(QFile::encodeName(procDir + QStringLiteral("/exe")).constData(), target, sizeof target);
  if (n <= 0 || n >= ssize_t(sizeof target)) return std::nullopt;
  QString exe = QFile::decodeName(QByteArray(target, int(n)));
  static const QString deleted = QStringLiteral(" (deleted)");  // the package was updated meanwhile
  if (exe.endsWith(deleted)) exe.chop(deleted.size());
  programDir = QFileInfo(exe).path();
  QFile rc(procDir + QStringLiteral("/root") + programDir + QStringLiteral("/bootstraprc"));
  if (!rc.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  bool inBootstrap = false;
  while (!rc.atEnd()) {
    const QString line = QString::fromUtf8(rc.readLine()).trimmed();
    if (line.startsWith(QLatin1Char('['))) inBootstrap = line == QLatin1String("[Bootstrap]");
    else if (inBootstrap && line.startsWith(QLatin1String("UserInstallation=")))
      return line.section(QLatin1Char('='), 1);
  }
  return std::nullopt;
}

// Every profile folder one office process may be using.
Folders profilesOfProcess(const QString &procDir) {
  QByteArray cmdline, environment;
  if (!readProcFile(procDir + QStringLiteral("/cmdline"), cmdline) ||
      !readProcFile(procDir + QStringLiteral("/environ"), environment))
    return std::nullopt;
  Environment env;
  for (const QByteArray &entry : environment.split('\0')) {
    const int eq = entry.indexOf('=');
    if (eq > 0) env.insert(entry.left(eq), QFile::decodeName(entry.mid(eq + 1)));
  }
  // The setting on the command line wins; without one, the environment's or
  // the installation's may be in force.
  QStringList settings;
  static const QByteArray key = "env:UserInstallation=";
  for (const QByteArray &arg : cmdline.split('\0')) {
    const QByteArray bare = arg.startsWith("--") ? arg.mid(2) : arg.startsWith('-') ? arg.mid(1) : QByteArray();
    if (bare.startsWith(key)) settings << QFile::decodeName(bare.mid(key.size()));
  }
  QString programDir;
  const std::optional<QString> installed = installationProfile(procDir, programDir);
  if (settings.isEmpty()) {
    if (env.contains("UserInstallation")) settings << env.value("UserInstallation");
    if (!installed) return std::nullopt;
    settings << *installed;
  }
  QStringList out;
  for (const QString &setting : settings) {
    const Folders folders = expandProfile(setting, env, programDir);
    if (!folders) return std::nullopt;
    out << *folders;
  }
  // A running office has its profile: when none of these exists, it reached
  // its own through a way that is gone (a link removed meanwhile).
  if (std::none_of(out.cbegin(), out.cend(), [&procDir](const QString &folder) {
        return QFileInfo::exists(procDir + QStringLiteral("/root") + folder);
      }))
    return std::nullopt;
  return out;
}

// An office's program, under its own name or started through a link of
// another name.
bool isOffice(const QString &procDir) {
  QByteArray comm;
  if (readProcFile(procDir + QStringLiteral("/comm"), comm) && comm.trimmed() == "soffice.bin") return true;
  char target[PATH_MAX];
  const ssize_t n = ::readlink(QFile::encodeName(procDir + QStringLiteral("/exe")).constData(), target, sizeof target);
  return n > 0 && n < ssize_t(sizeof target) && QByteArray(target, int(n)).split('/').last().startsWith("soffice.bin");
}

bool sameFolder(const QString &a, const QString &b) {
  if (QDir::cleanPath(a) == QDir::cleanPath(b)) return true;
  const QString canonical = QFileInfo(a).canonicalFilePath();
  return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// The process folders of this user's running offices.
QStringList runningOffices() {
  QStringList out;
  const QDir proc(QStringLiteral("/proc"));
  for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool numeric = false;
    pid.toLongLong(&numeric);
    if (!numeric) continue;
    const QString procDir = proc.filePath(pid);
    struct stat st {};
    if (::stat(QFile::encodeName(procDir).constData(), &st) != 0 || st.st_uid != ::geteuid()) continue;
    if (isOffice(procDir) && stillRuns(procDir)) out << procDir;
  }
  return out;
}

} // namespace

bool OfficeHoldsFile(const QString &path) {
  struct stat file {};
  if (::stat(QFile::encodeName(path).constData(), &file) != 0) return false;
  for (const QString &procDir : runningOffices()) {
    const QDir fds(procDir + QStringLiteral("/fd"));
    if (!fds.exists()) {
      // Unreadable because it ended meanwhile, it holds nothing; otherwise
      // it may hold anything.
      if (stillRuns(procDir)) return true;
      continue;
    }
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
      struct stat open {};
      if (::stat(QFile::encodeName(fds.filePath(fd)).constData(), &open) == 0 && open.st_dev == file.st_dev &&
          open.st_ino == file.st_ino)
        return true;
    }
  }
  return false;
}

bool OfficeMayUseProfile(const QString &profileFolder) {
  for (const QString &procDir : runningOffices()) {
    const Folders folders = profilesOfProcess(procDir);
    // Unreadable because it ended meanwhile, it holds nothing; otherwise it
    // may hold anything.
    if (!folders) {
      if (stillRuns(procDir)) return true;
      continue;
    }
    for (const QString &folder : *folders)
      if (sameFolder(folder, profileFolder)) return true;
  }
  return false;
}
