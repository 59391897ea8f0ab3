#pragma once
// A database backup opens only with the key of the program's ini file, so the
// backup takes a copy of that file along, enciphered as it is.
#include <QString>

// Copies iniFile to target, readable by its owner only, replacing an earlier
// copy only when the new one is complete. Returns why it failed, in Chinese
// with both paths, or "".
QString CopyKeyFileForBackup(const QString &iniFile, const QString &target);
