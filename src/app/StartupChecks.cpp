#include "app/StartupChecks.h"

#include "app/kit/PubTool.h"
#include "app/core/InstallDb.h"
#include "app/core/InstanceLock.h"
#include "app/core/ProgramFolder.h"
#include "app/core/SettingsFiles.h"
#include "app/core/SystemInfo.h"
#include "platform/core/Database.h"

#include <QDir>

bool AllowThisCopy(const InstanceLock &lock) {
  if (!lock.heldElsewhere()) return true;
  ShowHint(QStringLiteral("本程序已在运行中，同一程序文件夹（%1）只能运行一个程序，本次启动将退出！")
               .arg(QDir::toNativeSeparators(ProgramFolder())),
           QMessageBox::Critical);
  return false;
}

bool LoadProgramSettings() {
  try {
    const QString notice = LoadSystemInfo();
    if (!notice.isEmpty()) ShowHint(notice, QMessageBox::Warning);
    return true;
  } catch (const DamagedSetting &e) {
    ShowHint(e.message(), QMessageBox::Critical);
    return false;
  }
}

void ReportMissingSettings() {
  const QStringList missing = MissingSettingsFiles();
  if (missing.isEmpty()) return;
  ShowHint(QStringLiteral("以下设置文件缺失，程序将使用默认设置继续运行：\n\n") + missing.join('\n') +
               QStringLiteral("\n\n单位名称、下拉列表等将为空，请从安装程序中恢复这些文件。"),
           QMessageBox::Warning);
}

bool PrepareThisInstallation() {
  const QString ini = QDir::toNativeSeparators(SystemInfo.IniFile);
  InstallState state;
  try {
    state = PrepareInstallation();
  } catch (const FolderNotWritable &e) {
    ShowHint(QStringLiteral("无法为本程序建立数据库：%1。\n\n").arg(e.message()) + ProgramFolderWriteAdvice(),
             QMessageBox::Critical);
    return false;
  } catch (const db::Error &e) {
    ShowHint(QStringLiteral("无法为本程序建立数据库：%1").arg(e.message()), QMessageBox::Critical);
    return false;
  }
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
  return false;
}
