/*
 * Runs one piece of work on a thread of its own, so the owner can wait for it with a deadline or
 * abandon it. The thread and the owner share one mutex-guarded block, and the order in which done
 * and letGo get set under that lock decides whether the thread runs afterwards or the owner joins
 * it.
 */
#include "platform/core/LetGoCall.h"

#include <condition_variable>
#include <mutex>

namespace bounded {

struct LetGoCall::Shared {
  std::mutex mutex;
  std::condition_variable returned;
  bool done = false;
  bool letGo = false;
  std::function<void()> afterwards;
};

LetGoCall::LetGoCall(std::function<void()> work) : m_shared(std::make_shared<Shared>()) {
  // The thread keeps what it shares: the caller may be gone when it returns.
  m_thread = std::thread([shared = m_shared, work = std::move(work)] {
    work();
    std::function<void()> afterwards;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->done = true;
      // letGo is read under the same lock that sets done, so afterwards runs only when the call
      // was let go before it returned; it runs outside the lock.
      if (shared->letGo) afterwards = std::move(shared->afterwards);
    }
    shared->returned.notify_all();
    if (afterwards) afterwards();
  });
}

LetGoCall::~LetGoCall() {
  if (!m_thread.joinable()) return;
  bool done;
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    done = m_shared->done;
    if (!done) m_shared->letGo = true;
  }
  if (done)
    m_thread.join();  // it only has to leave
  else
    m_thread.detach();
}

bool LetGoCall::waitUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(m_shared->mutex);
  return m_shared->returned.wait_until(lock, deadline, [this] { return m_shared->done; });
}

bool LetGoCall::letGo(std::function<void()> afterwards) {
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    // Once done is set, the thread never reads afterwards again, so it would be dropped; returning
    // false tells the caller the work finished.
    if (m_shared->done) return false;
    m_shared->letGo = true;
    m_shared->afterwards = std::move(afterwards);
  }
  m_thread.detach();
  return true;
}

} // namespace bounded
