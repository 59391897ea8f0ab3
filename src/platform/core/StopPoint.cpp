/*
 * Reads two environment variables once per process and raises SIGKILL or SIGSTOP when the given
 * step name matches one.
 */
#include "platform/core/StopPoint.h"

#include <QByteArray>

#include <csignal>

namespace fsys {

void stopHereIfAsked(const char *step) {
  static const QByteArray killAt = qgetenv("TARVELON_STOP_AT");
  static const QByteArray pauseAt = qgetenv("TARVELON_PAUSE_AT");
  if (!killAt.isEmpty() && killAt == step) std::raise(SIGKILL);
  if (!pauseAt.isEmpty() && pauseAt == step) std::raise(SIGSTOP);
}

} // namespace fsys
