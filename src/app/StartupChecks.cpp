/*
 * Runs the start-up checks, each turning a failure into a message box through ShowHint: a second
 * copy on the same folder, settings that cannot be read, folders that cannot be made private,
 * missing settings files, and a database or key that cannot be prepared. The checks that return
 * bool give false only after the user has been told, so the caller only needs to stop. The void
 * checks only warn and let the program go on. The order in which the checks run is left to the
 * caller.
 */
#include "app/StartupChecks.h"

#include "app/kit/PubTool.h"
#include "app/core/InstallDb.h"
#include "app/core/InstanceLock.h"
#include "app/core/PrivateFiles.h"
#include "app/core/ProgramFolder.h"
#include "app/core/SettingsFiles.h"
#include "app/core/SystemInfo.h"
#include "platform/core/Database.h"

#include <QDir>

bool AllowThisCopy(const InstanceLock &lock) {
  // The check passes at once unless the lock reports that it is held elsewhere.
  if (!lock.heldElsewhere()) return true;
  ShowHint(QStringLiteral("本程序已在运行中，同一程序文件夹（%1）只能运行一个程序，本次启动将退出！")
               .arg(QDir::toNativeSeparators(ProgramFolder())),
           QMessageBox::Critical);
  return false;
}

bool LoadProgramSettings() {
  try {
    // A non-empty result is a notice about reset values; it is shown as a warning and start-up
    // goes on.
    const QString notice = LoadSystemInfo();
    if (!notice.isEmpty()) ShowHint(notice, QMessageBox::Warning);
    return true;
  } catch (const DamagedSetting &e) {
    ShowHint(e.message(), QMessageBox::Critical);
    return false;
  }
}

void KeepFoldersPrivate() {
  QStringList open = NarrowPrivateFolders();
  if (open.isEmpty()) return;
  // Paths are converted to the platform's separators before they are joined into the message.
  for (QString &folder : open) folder = QDir::toNativeSeparators(folder);
  ShowHint(QStringLiteral("以下文件夹无法设为只有本账户可以访问，其他账户可能读到其中的笔录、文书或数据库密码：\n\n") +
               open.join('\n') +
               QStringLiteral("\n\n请由文件夹的所有者把它们设为只有所有者可以访问（权限 700），"
                              "或把程序放在本账户自己的文件夹中。程序将继续运行。"),
           QMessageBox::Warning);
}

void ReportMissingSettings() {
  const QStringList missing = MissingSettingsFiles();
  if (missing.isEmpty()) return;
  ShowHint(QStringLiteral("以下设置文件缺失，程序将使用默认设置继续运行：\n\n") + missing.join('\n') +
               QStringLiteral("\n\n单位名称、下拉列表等将为空，请从安装程序中恢复这些文件。"),
           QMessageBox::Warning);
}

bool PrepareThisInstallation() {
  // The ini path is converted once before the try, since several messages below name it.
  const QString ini = QDir::toNativeSeparators(SystemInfo.IniFile);
  InstallState state;
  try {
    state = PrepareInstallation();
  } catch (const FolderNotWritable &e) {
    // The read-only advice only where rights stand in the way, not for a full disk.
    QString advice = ProgramFolderWriteAdviceFor(SystemInfo.IniFile);
    // An empty advice for the ini file's place means its rights are not the cause, so the database
    // path is tried. When both are empty, only the error text is shown.
    if (advice.isEmpty()) advice = ProgramFolderWriteAdviceFor(LocalDatabasePath());
    ShowHint(QStringLiteral("无法为本程序建立数据库：%1。").arg(e.message()) + advice, QMessageBox::Critical);
    return false;
  } catch (const db::Error &e) {
    ShowHint(QStringLiteral("无法为本程序建立数据库：%1").arg(e.message()), QMessageBox::Critical);
    return false;
  }
  // Only Ready and Created let start-up continue; the two key states end it, with
  // DatabaseKeyAdvice appended.
  switch (state) {
  case InstallState::Ready:
    return true;
  case InstallState::Created:
    ShowHint(QStringLiteral("本程序第一次在此文件夹中启动，已新建数据库：\n%1\n\n"
                            "数据库的密码是为本机新生成的，加密保存在文件 %2 中。"
                            "请妥善保管这个文件：没有它，数据库及其备份都无法打开。\n\n"
                            "请用内置用户 admin 登录。")
                 .arg(QDir::toNativeSeparators(LocalDatabasePath()), ini),
             QMessageBox::Information);
    return true;
  case InstallState::KeyFileMissing:
    ShowHint(QStringLiteral("找不到保存数据库密码的文件 %1。\n\n").arg(ini) + DatabaseKeyAdvice(),
             QMessageBox::Critical);
    return false;
  case InstallState::KeyMissing:
    ShowHint(QStringLiteral("程序设置文件 %1 中缺少数据库密码（节[LocalParams]中的“DBPassword”）。\n\n").arg(ini) +
                 DatabaseKeyAdvice(),
             QMessageBox::Critical);
    return false;
  }
  // This is reached only by a state outside the listed cases, which counts as failure.
  return false;
}
