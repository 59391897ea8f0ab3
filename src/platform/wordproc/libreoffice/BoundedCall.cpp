#include "platform/wordproc/libreoffice/BoundedCall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace wordproc {

namespace {

// Shared by the caller and the worker: whichever lets go last frees it, and
// with it the work and what the work holds.
struct Call {
  explicit Call(std::function<void()> w) : work(std::move(w)) {}
  std::function<void()> work;
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  std::exception_ptr error;
};

// Waits until the worker is done or ms have passed; handles the caller's
// events meanwhile when it is the application's thread.
bool waitFor(Call &call, qint64 ms, bool painting) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(call.mutex);
      if (call.changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return call.done; })) return true;
    }
    if (clock.elapsed() >= ms) return false;
    if (painting) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

} // namespace

bool CallWithin(int limitMs, std::function<void()> work, const std::function<void()> &giveUp, int letGoMs) {
  auto call = std::make_shared<Call>(std::move(work));
  std::thread worker([call] {
    try {
      call->work();
    } catch (...) {
      call->error = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(call->mutex);
    call->done = true;
    call->changed.notify_all();
  });
  const QCoreApplication *app = QCoreApplication::instance();
  const bool painting = app && QThread::currentThread() == app->thread();
  if (waitFor(*call, limitMs, painting)) {
    worker.join();
    if (call->error) std::rethrow_exception(call->error);
    return true;
  }
  giveUp();
  if (waitFor(*call, letGoMs, painting))
    worker.join();
  else
    worker.detach();
  return false;
}

} // namespace wordproc
