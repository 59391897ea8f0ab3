#pragma once
// Which profile folders the LibreOffice processes of this user use, read
// from each process itself: its command line, its environment and the
// settings file of its installation. An office started without a profile
// of its own uses one below its XDG_CONFIG_HOME or its HOME, which need not
// be ours (a sandboxed office, one started with another HOME).
#include <QString>

// Whether an office of this user on this computer may be using the profile
// folder: one runs with it, or one runs whose profile cannot be told for
// sure (its process cannot be read, or names its profile in a way this
// reading does not follow).
bool OfficeMayUseProfile(const QString &profileFolder);

// Whether an office of this user holds the file open: an office keeps the
// document it shows open for as long as it shows it, whatever became of the
// way to its profile since it started.
bool OfficeHoldsFile(const QString &path);
