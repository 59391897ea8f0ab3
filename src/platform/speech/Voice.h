#pragma once
// A speaking voice for the editor's read-aloud: texts are queued and spoken in
// order off the caller's thread; speaking can be paused and resumed exactly
// where it stopped. The rate counts in steps from -10 (slowest) to 10.
#include <QString>

#include <functional>
#include <memory>

namespace speech {

constexpr int MinRate = -10;
constexpr int MaxRate = 10;

// How a call that needs the sound service went. NoAnswer: the service did
// not answer within the call's limit; what was asked is done when it
// answers again, and the caller has long gone on.
enum class Reply { Done, Failed, NoAnswer };

class Voice {
public:
  virtual ~Voice() = default;
  // Makes sure a Mandarin voice and an audio output can be had, within about
  // a second and a half. `error` says in Chinese what is missing and which
  // package to install (Failed), or that the sound device does not answer.
  virtual Reply connect(QString *error) = 0;
  virtual int rate() const = 0;
  // Takes the rate for what is handed over next; a rate outside
  // MinRate..MaxRate is refused (false) and the rate stays.
  virtual bool setRate(int rate) = 0;
  // Queues the text behind what is still to be said and returns at once;
  // nothing is said before a connect() that was Done.
  virtual void speak(const QString &text) = 0;
  // Each returns within about a second and a half; on NoAnswer `why` says in
  // Chinese that the sound device does not answer. A voice never connected
  // has nothing to pause or resume (Done).
  virtual Reply pause(QString *why) = 0;
  virtual Reply resume(QString *why) = 0;
};

// The voice the program speaks with (espeak-ng's Mandarin voice through the
// sound output), or what a test put in its place.
std::unique_ptr<Voice> createVoice();
using VoiceFactory = std::function<std::unique_ptr<Voice>()>;
// Tests put a fake in place; an empty factory restores the real voice.
void setVoiceFactory(VoiceFactory factory);

} // namespace speech
