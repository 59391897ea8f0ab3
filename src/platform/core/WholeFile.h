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
// new file beside it ("<name>" + UnfinishedMark + six random characters),
// flushed to the disk, and renamed over it, so a crash or a full disk leaves
// either the old file or the new one, never a part. Never writes into the
// file itself: a folder it cannot make files in refuses the write. Returns
// why it failed, in Chinese with the file or folder, or "".
QString replaceFile(const QString &path, const QByteArray &bytes, FileMode mode = FileMode::KeepOrPrivate);

// What the name of a file replaceFile has not yet put in place holds between
// the target's name and the random part: no name a user would give.
inline constexpr char UnfinishedMark[] = ".tarvelon-unfinished-";

// Takes the read and write rights of group and others off an existing file,
// so other accounts of the computer cannot read it. Only a file of this
// account's own is changed, reached without following a link: a link put in
// its place (also while it is being narrowed) and what it points at are left
// alone, as are missing files. False when the file stays open to others
// (another owner's file, a read-only disk).
bool makeOwnerOnly(const QString &path);

// Makes an existing folder owner-only (0700), so no other account can list
// it or reach the files in it; with files, each file directly in it too
// (0600 and the like). Like makeOwnerOnly, only this account's own folder
// and files, never through a link. False when the folder or one of its files
// stays open to others.
bool makeFolderOwnerOnly(const QString &path, bool files = false);

// Removes from the folder what writes of this program stopped half-way (a
// crash, a power cut) left behind, and nothing else: the new files of
// replaceFile ("dwsz.ini.tarvelon-unfinished-Ab3xYz", which may hold the
// database key) and the probe files of a write check, each this account's
// own. A file the user named (a copy "tarvelon.ini.backup") is never taken.
// Returns how many were removed.
int removeInterruptedWrites(const QString &folder);

// Makes the folder and any missing folders above it, each owner-only (0700).
// True when the folder exists afterwards.
bool makeOwnerOnlyFolder(const QString &path);

// After a rename into folder: the folder's entry itself reaches the disk.
void syncFolder(const QString &folder);

} // namespace fsys
