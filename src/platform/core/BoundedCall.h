#pragma once
// A call into another process that may never answer, made with a limit.
#include <functional>

namespace bounded {

// Runs work on a thread of its own and waits for it at most limitMs; on the
// application's thread its events are handled meanwhile (no user input), so
// the windows keep painting. Returns true when work ended in time, passing
// on what it threw. Otherwise calls giveUp, which should make work return
// (by ending the process it waits for), waits at most letGoMs more, and
// returns false. A work that has not returned by then is let go: it runs on
// by itself and is never waited for again, so it must hold what it uses
// (captured by value) and not the caller's objects.
bool CallWithin(int limitMs, std::function<void()> work, const std::function<void()> &giveUp, int letGoMs = 5000);

} // namespace bounded
