/*
 * Sets the process's file creation mask, narrows the known program folders to owner-only through
 * fsys, and removes what interrupted writes left, the last only while this copy holds the instance
 * lock.
 */
#include "app/core/PrivateFiles.h"

#include "app/core/InstanceLock.h"
#include "app/core/ProgramFolder.h"
#include "platform/core/WholeFile.h"

#include <sys/stat.h>

// S_IRWXG | S_IRWXO is 077, and child processes inherit the mask.
void KeepFilesPrivate() { ::umask(S_IRWXG | S_IRWXO); }

QStringList NarrowPrivateFolders() {
  struct Folder {
    const char *name;
    bool files;  // its files too: backups and key copies made by older versions
  };
  static const Folder folders[] = {{"data", false},     {"backup", true},   {"导出文件", false},
                                   {"temp", false},     {"Exports", false}, {"视频照片", false}};
  QStringList open;
  for (const Folder &f : folders) {
    const QString path = ProgramPath(QString::fromUtf8(f.name));
    if (!fsys::makeFolderOwnerOnly(path, f.files)) open << path;
  }
  return open;
}

void ClearInterruptedWrites(const InstanceLock &lock) {
  if (!lock.held()) return;
  for (const QString &folder : {ProgramFolder(), ProgramPath(QStringLiteral("sys")), ProgramPath(QStringLiteral("data")),
                                ProgramPath(QStringLiteral("backup"))})
    fsys::removeInterruptedWrites(folder);
}
