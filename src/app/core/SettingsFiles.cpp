/*
 * Checks that each of the three settings files stands as a file in the program's sys folder, and
 * lists each one that does not as its native path plus what it holds, in table order.
 */
#include "app/core/SettingsFiles.h"

#include "app/core/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

QStringList MissingSettingsFiles() {
  const struct { const char *path; const char *holds; } files[] = {
      {"sys/dwsz.ini", "单位、文书和打印设置"},
      {"sys/zdxx.ini", "询问类型等下拉列表"},
      {"sys/ini.hgl", "笔录文字着色规则"},
  };
  QStringList missing;
  for (const auto &f : files) {
    const QString path = ProgramPath(QString::fromLatin1(f.path));
    // A folder with that name is not a file, so it counts as missing too.
    if (!QFileInfo(path).isFile())
      missing << QStringLiteral("%1（%2）").arg(QDir::toNativeSeparators(path), QString::fromUtf8(f.holds));
  }
  return missing;
}
