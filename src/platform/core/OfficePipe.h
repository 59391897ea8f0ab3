#pragma once
// What a running LibreOffice keeps for its profile: its single-instance pipe,
// a socket in the temporary folder named from the profile's address (the one
// its lock files name). Asked of the socket itself, whether an office of the
// profile runs needs no guess at how it was started.
#include <QString>

enum class OfficePipe {
  Missing,    // no socket of that name: no office of this user made one here
  Silent,     // a socket nobody listens on: its office has ended
  Answering,  // something listens, or it cannot be told
};

// The state of the pipe of the office whose profile has this address
// ("file:///..."), as written in a lock file.
OfficePipe OfficePipeOfProfile(const QString &profileAddress);
