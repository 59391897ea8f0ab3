#include "app/StartupChecks.h"

#include "app/kit/PubTool.h"
#include "app/core/InstanceLock.h"
#include "app/core/SettingsFiles.h"

#include <QDir>

bool AllowThisCopy(const InstanceLock &lock) {
  if (!lock.heldElsewhere()) return true;
  ShowHint(QStringLiteral("本程序已在运行中，同一程序文件夹（%1）只能运行一个程序，本次启动将退出！")
               .arg(QDir::toNativeSeparators(ProgramFolder())),
           QMessageBox::Critical);
  return false;
}

void ReportMissingSettings() {
  const QStringList missing = MissingSettingsFiles();
  if (missing.isEmpty()) return;
  ShowHint(QStringLiteral("以下设置文件缺失，程序将使用默认设置继续运行：\n\n") + missing.join('\n') +
               QStringLiteral("\n\n单位名称、下拉列表等将为空，请从安装程序中恢复这些文件。"),
           QMessageBox::Warning);
}
