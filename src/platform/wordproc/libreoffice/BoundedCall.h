#pragma once
// A call into another process that may never answer, made with a limit.
#include <functional>

namespace wordproc {

// Runs work on a thread of its own and waits for it at most limitMs; on the
// application's thread its events are handled meanwhile (no user input), so
// the windows keep painting. Returns true when work ended in time, passing
// on what it threw. Otherwise calls giveUp, which must make work return (by
// ending the process it waits for), waits for work to end, and returns false.
bool CallWithin(int limitMs, const std::function<void()> &work, const std::function<void()> &giveUp);

} // namespace wordproc
