#pragma once
// What the program keeps outside its database holds the same names, identity
// numbers and addresses (exported transcripts, petitions, spreadsheets,
// recordings, backups and their key copies): it is for the program's own
// account only.
#include <QStringList>

class InstanceLock;

// Files and folders this process and the programs it starts (the office, the
// recorder) make give group and others no rights (a file creation mask of
// 077). Called first thing at start, before any file or program is made.
void KeepFilesPrivate();

// Narrows the program's folders that hold transcripts and keys (data,
// backup, 导出文件, temp, Exports, 视频照片), where they exist, to owner-only,
// and every file in backup/ as well. Returns the folders it could not narrow
// (another account's, on a read-only disk), with their full paths.
QStringList NarrowPrivateFolders();

// Removes what writes stopped half-way left in the program's folder and in
// its sys/, data/ and backup/ folders: the new settings files never put in
// place (one may hold the database key) and write checks. Nothing while the
// folder's lock is not this copy's: a running copy's write is never taken away.
void ClearInterruptedWrites(const InstanceLock &lock);
