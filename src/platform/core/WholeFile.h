#pragma once
// Files that must never be found half-written (the ini file that holds the
// database key, a backup's key copy) and files only their owner may read.
#include <QByteArray>
#include <QString>

namespace fsys {

// How a replaced file's mode is chosen.
enum class FileMode {
  KeepOrPrivate,  // an existing file keeps its mode; a new one is owner-only (0600)
  Private,        // owner-only (0600) in any case
};

// Puts bytes in place of the file at path in one step: they are written to a
// new file beside it, flushed to the disk, and renamed over it, so a crash or
// a full disk leaves either the old file or the new one, never a part. Never
// writes into the file itself: a folder it cannot make files in refuses the
// write. Returns why it failed, in Chinese with the file or folder, or "".
QString replaceFile(const QString &path, const QByteArray &bytes, FileMode mode = FileMode::KeepOrPrivate);

// Takes the read and write rights of group and others off an existing file,
// so other accounts of the computer cannot read it. Missing files are left
// alone. False when the file stays open to others (another owner's file, a
// read-only disk).
bool makeOwnerOnly(const QString &path);

// Makes an existing folder owner-only (0700), so no other account can list
// it or reach the files in it; with files, each file directly in it too
// (0600 and the like). Missing folders are left alone. False when the folder
// or one of its files stays open to others.
bool makeFolderOwnerOnly(const QString &path, bool files = false);

// Removes from the folder what writes stopped half-way (a crash, a power
// cut) left behind, and nothing else: the new files of replaceFile for ini
// files ("dwsz.ini.Ab3xYz", which may hold the database key) and the probe
// files of a write check. Returns how many were removed.
int removeInterruptedWrites(const QString &folder);

// Makes the folder and any missing folders above it, each owner-only (0700).
// True when the folder exists afterwards.
bool makeOwnerOnlyFolder(const QString &path);

// After a rename into folder: the folder's entry itself reaches the disk.
void syncFolder(const QString &folder);

} // namespace fsys
