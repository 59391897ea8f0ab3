#include "platform/core/BoundedCall.h"

#include "platform/core/LetGoCall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <exception>
#include <memory>

namespace bounded {

namespace {

// Waits until the call has returned or ms have passed; handles the caller's
// events meanwhile when it is the application's thread.
bool waitFor(LetGoCall &call, qint64 ms, bool painting) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (call.waitFor(std::chrono::milliseconds(20))) return true;
    if (clock.elapsed() >= ms) return false;
    if (painting) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

} // namespace

bool CallWithin(int limitMs, std::function<void()> work, const std::function<void()> &giveUp, int letGoMs) {
  // Held by the call too: a call let go may still throw after we left.
  auto error = std::make_shared<std::exception_ptr>();
  LetGoCall call([work = std::move(work), error] {
    try {
      work();
    } catch (...) {
      *error = std::current_exception();
    }
  });
  const QCoreApplication *app = QCoreApplication::instance();
  const bool painting = app && QThread::currentThread() == app->thread();
  if (waitFor(call, limitMs, painting)) {
    if (*error) std::rethrow_exception(*error);
    return true;
  }
  giveUp();
  waitFor(call, letGoMs, painting);
  return false;  // one still running is let go as the call object goes
}

} // namespace bounded
