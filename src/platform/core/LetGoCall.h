#pragma once
// A GStreamer call that may block without end: a device or a sound service
// that stopped answering holds the pipeline's locks for as long as it is
// stopped. The call runs on a thread of its own and the caller waits for it
// with a limit; one that has not returned by then can be let go.
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace bounded {

class LetGoCall {
public:
  explicit LetGoCall(std::function<void()> work);
  ~LetGoCall();  // a call neither returned nor let go is let go
  LetGoCall(const LetGoCall &) = delete;
  LetGoCall &operator=(const LetGoCall &) = delete;

  // True once work has returned; false when the deadline came first.
  bool waitUntil(std::chrono::steady_clock::time_point deadline);
  bool waitFor(std::chrono::milliseconds limit) { return waitUntil(std::chrono::steady_clock::now() + limit); }

  // Nothing waits for the call again, the program's end included;
  // `afterwards` runs on its thread when it returns at last. False when it
  // has returned meanwhile: the caller goes on as if it had come in time,
  // and `afterwards` is dropped.
  bool letGo(std::function<void()> afterwards);

private:
  struct Shared;
  std::shared_ptr<Shared> m_shared;
  std::thread m_thread;
};

} // namespace bounded
