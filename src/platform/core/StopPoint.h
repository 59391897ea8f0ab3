#pragma once
// Where a test may stop the program as a power cut would: at the named step
// the process is killed at once (nothing cleaned up, nothing flushed by the
// program), to see that the next start recovers. The step is named by the
// environment variable TARVELON_STOP_AT; without it nothing happens. A step
// named by TARVELON_PAUSE_AT stops the process there instead (SIGSTOP), as a
// stalled disk would, until the test lets it go on (SIGCONT).
namespace fsys {

void stopHereIfAsked(const char *step);

} // namespace fsys
