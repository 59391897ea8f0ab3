#pragma once
// What the program checks before its login window: that no other copy runs
// on the same program folder, that the database and its key are there (made
// at an installation's first start), and that its settings files are there.
class InstanceLock;

// False, after telling the user, when another copy holds the folder's lock:
// the program then ends.
bool AllowThisCopy(const InstanceLock &lock);

// Reads the program's own ini file into the settings record. A damaged value
// the program can do without is reset and said once; a damaged database key
// is told with what to do, and the result is false: the program then ends.
bool LoadProgramSettings();

// Narrows the folders that hold transcripts and keys to this account; those
// it cannot narrow are named in one warning, and the program goes on.
void KeepFoldersPrivate();

// Names the settings files that are missing, if any, before the program goes
// on with its defaults.
void ReportMissingSettings();

// Makes the database and its key at an installation's first start and says
// so once. False, after telling the user, when they cannot be made or when a
// database's key is gone: the program then ends.
bool PrepareThisInstallation();
