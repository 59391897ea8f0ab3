#pragma once
// What stands in the way of a database backup, told in Chinese for the user.
#include <QString>

// Why a copy of `bytes` bytes cannot be written into folder (missing, not a
// folder, not writable, too little free space), or "" when nothing is seen.
QString BackupFolderProblem(const QString &folder, qint64 bytes);

// A size for the user: KB below 1 MB, else MB with one decimal; a size that
// is needed is rounded up, one that is left is rounded down.
QString BackupSizeText(qint64 bytes, bool roundUp);
