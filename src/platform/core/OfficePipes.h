#pragma once
// The pipes of an office: sockets it makes in /tmp (or /var/tmp where it
// cannot), whatever its temporary folder, and removes only when it ends
// normally. One is named after the office's profile, so that a second start
// on that profile hands its work to the office already running; an office
// that was killed leaves its sockets for ever, and anything listening on one
// says that an office of that profile still runs. Asked of the socket
// itself, whether an office of a profile runs needs no guess at how it was
// started.
#include <QString>
#include <QStringList>

// The name of the pipe the program's own office accepts the program on: the
// same for every run of the program, so a later run finds the office an
// earlier one left running.
QString PipeNameFor(const QString &profileDir);

// The sockets of the office of the profile: its own pipe (named from the
// profile's address, which may reach it encoded or not) and those of the
// further pipe names given.
QStringList OfficePipeSockets(const QString &profileDir, const QStringList &pipeNames = {});

// Whether anything accepts on the socket: only a refused connection says
// that nothing does. Never waits, also on a stopped listener whose queue is
// full.
bool SocketListenedOn(const QString &socket);

// Removes those of the sockets, made by this user, on which nothing listens.
// A killed office is gone from the process list a moment before its sockets
// are closed, so each is given up to a second (in all) to stop answering.
void RemoveDeadSockets(const QStringList &sockets);

enum class OfficePipe {
  Missing,    // no socket of that name: no office of this user made one here
  Silent,     // a socket nobody listens on: its office has ended
  Answering,  // something listens, or it cannot be told
};

// The state of the pipe of the office whose profile has this address
// ("file:///..."), as written in a lock file.
OfficePipe OfficePipeOfProfile(const QString &profileAddress);
