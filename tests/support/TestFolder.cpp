/*
 * Copies the installation kit into a temporary folder, points the program's global folder, system
 * info and data module at it and, when asked, prepares the installation's database. loginAdmin()
 * then fills the global connection and user values, and the destructor clears the connection
 * values again. Also holds helpers that write and read files as GBK bytes.
 */
#include "support/TestFolder.h"

#include "app/core/InstallDb.h"
#include "app/core/PasswordHash.h"
#include "app/core/ProgramFolder.h"
#include "app/core/SystemInfo.h"
#include "app/core/SysShare.h"
#include "platform/core/Gbk.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "app/core/ChineseLocale.h"

// As the program at its start: a test with a program folder runs in Chinese.
// The first step comes before the test's application object, as in main.
static const bool chineseEnvironment = (PrepareChineseLocale(), true);
// Runs UseChineseLocale when the application object is constructed, after the step above.
Q_COREAPP_STARTUP_FUNCTION(UseChineseLocale)

static void copyTree(const QString &from, const QString &to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString src = it.next();
    const QString rel = QDir(from).relativeFilePath(src);
    // Placeholder files are skipped; their folders are still made by the branch below.
    if (rel.endsWith(".gitkeep")) continue;
    if (it.fileInfo().isDir())
      QDir().mkpath(to + "/" + rel);
    else
      QFile::copy(src, to + "/" + rel);
  }
}

TestFolder::TestFolder(bool withDatabase) {
  // Without a temporary folder ok() stays false and the program is pointed at nothing.
  if (!m_dir.isValid()) return;
  copyTree(QStringLiteral(TARVELON_KIT_DIR), m_dir.path());
  // The kit's database goes, so only PrepareInstallation() makes one.
  QFile::remove(path("data/local.db"));
  SetProgramFolder(m_dir.path());
  LoadSystemInfo();
  DataModuleCreate();
  if (withDatabase) PrepareInstallation();
  m_ok = true;
}

TestFolder::~TestFolder() {
  // The body runs before m_dir is removed, so the connection is closed before its database file
  // goes.
  ADOConn.reset();
  ConnStr = {};
  LoginConnStr = {};
}

QString TestFolder::path(const QString &relative) const {
  return relative.isEmpty() ? m_dir.path() : m_dir.path() + "/" + relative;
}

void TestFolder::loginAdmin() {
  ConnStr = LoginConnStr = db::ConnectionSettings{dbPath(), SystemInfo.DBPassword};
  ADOConn = std::make_shared<db::Connection>();
  ADOConn->open(ConnStr);
  CurUserNo = "admin";
  CurUserName = "系统管理员";
  // One hash per test run: each costs a deliberate tenth of a second.
  static const QString initialHash = HashPassword(QStringLiteral("907381"));
  CurUserPassHash = initialHash;
}

void writeGbkFile(const QString &path, const QString &text) {
  QFile f(path);
  // Nothing is written when the file cannot be opened.
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(gbk::encode(text));
}

QString readGbkFile(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? gbk::decode(f.readAll()) : QString();
}
