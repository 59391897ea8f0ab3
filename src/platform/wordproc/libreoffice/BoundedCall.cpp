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

bool CallWithin(int limitMs, const std::function<void()> &work, const std::function<void()> &giveUp) {
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::exception_ptr error;
  };
  auto state = std::make_shared<State>();
  std::thread worker([state, &work] {
    try {
      work();
    } catch (...) {
      state->error = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(state->mutex);
    state->done = true;
    state->changed.notify_all();
  });
  const QCoreApplication *app = QCoreApplication::instance();
  const bool painting = app && QThread::currentThread() == app->thread();
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(state->mutex);
      if (state->changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return state->done; })) break;
    }
    if (clock.elapsed() >= limitMs) {
      giveUp();
      // Joined in any case: work refers to the caller's objects.
      worker.join();
      return false;
    }
    if (painting) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  worker.join();
  if (state->error) std::rethrow_exception(state->error);
  return true;
}

} // namespace wordproc
