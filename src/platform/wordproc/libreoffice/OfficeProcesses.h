#pragma once
// The processes of the office this program drives, told apart from every
// other office by the user profile they run with: a launcher that exited long
// ago, or one that handed its work to an office already running, owns
// nothing, so it is never what is signalled.
#include <QList>
#include <QString>
#include <QStringList>

namespace wordproc {

// The office's argument that names its profile.
QString ProfileArgument(const QString &profileDir);

// The folder the office of the profile keeps its temporary files in,
// inside the profile folder (beside the office's own "user"): what an
// office that was killed left there is found again and goes, and it is the
// user's own like the profile.
QString OfficeTempDirFor(const QString &profileDir);

// Removes what an ended office of the profile leaves when it cannot clean
// up after itself (killed, or failed to start): its temporary files and the
// sockets of its pipes. Does nothing while a process of the profile runs;
// a socket on which anything still listens stays.
void ClearLeftoversOfProfile(const QString &profileDir);

// This user's processes that run with the profile.
QList<qint64> ProcessesOfProfile(const QString &profileDir);

// Ends every process running with the profile: asked to end first (unless
// hard), then killed. Each process is checked to still run with the profile
// at the moment it is signalled. Returns when none is left, or after about
// 6 seconds; when none is left, what the office left goes too.
void EndProcessesOfProfile(const QString &profileDir, bool hard);

// Removes the lock files an ended office of the profile left beside the
// files it held open; a lock of any other office stays.
void RemoveLocksOfProfile(const QStringList &files, const QString &profileDir);

} // namespace wordproc
