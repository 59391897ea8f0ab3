#pragma once
// Plays what the synthesis puts in a PcmQueue through an AudioOutput that
// lives on the program's sound thread: every call that talks to the sound
// service (opening the device, pausing, resuming, closing it) runs there,
// so a service that stopped answering holds that thread and never the
// caller's. The caller waits for each call at most a limit; a call that has
// not come back by then is done when the service answers again, in the
// order the calls were made, and what it held goes with it. A player is
// made, used and destroyed on the application's thread.
#include "platform/speech/AudioOutput.h"

#include <functional>
#include <future>
#include <memory>

namespace speech {

class PcmQueue;

class SoundPlayer {
public:
  SoundPlayer(std::unique_ptr<AudioOutput> output, std::shared_ptr<PcmQueue> pcm);
  // Closes the output, waiting for it at most a short while without
  // handling events; the rest is done on the sound thread meanwhile.
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer &) = delete;
  SoundPlayer &operator=(const SoundPlayer &) = delete;

  // The calls wait at most limitMs, handling the application's events (no
  // user input) meanwhile when made on its thread; false when the output did
  // not answer by then.
  // Opens the output and starts playing; `opened` is false with the reason
  // in `error` when no output can be had.
  bool open(int sampleRate, int limitMs, bool *opened, QString *error);
  // Stops playing where it is and goes on from there.
  bool suspend(int limitMs);
  bool resume(int limitMs);

private:
  struct State;
  // Queues the call behind those made before; the future is ready once it ran.
  std::shared_future<void> post(std::function<void(State &)> call);
  std::shared_ptr<State> m_state;
};

} // namespace speech
