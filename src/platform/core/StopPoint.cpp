#include "platform/core/StopPoint.h"

#include <QByteArray>

#include <csignal>

namespace fsys {

void stopHereIfAsked(const char *step) {
  static const QByteArray asked = qgetenv("TARVELON_STOP_AT");
  if (!asked.isEmpty() && asked == step) std::raise(SIGKILL);
}

} // namespace fsys
