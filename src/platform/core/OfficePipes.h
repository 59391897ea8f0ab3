#pragma once
// The pipes of an office: sockets it makes in /tmp, whatever its temporary
// folder, and removes only when it ends normally. One is named after the
// office's profile, so that a second start on that profile hands its work to
// the office already running; an office that was killed leaves its sockets
// for ever, and anything listening on one says that an office of that
// profile still runs.
#include <QString>
#include <QStringList>

// The sockets of the office of the profile: its own pipe (named from the
// profile's address, which may reach it encoded or not) and those of the
// further pipe names given.
QStringList OfficePipeSockets(const QString &profileDir, const QStringList &pipeNames = {});

// Whether anything accepts on the socket: only a refused connection says
// that nothing does.
bool SocketListenedOn(const QString &socket);

// Removes those of the sockets, made by this user, on which nothing listens.
// A killed office is gone from the process list a moment before its sockets
// are closed, so each is given up to a second (in all) to stop answering.
void RemoveDeadSockets(const QStringList &sockets);
