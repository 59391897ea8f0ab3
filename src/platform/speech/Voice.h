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

class Voice {
public:
  virtual ~Voice() = default;
  // Makes sure a Mandarin voice and an audio output can be had. On failure
  // `error` says in Chinese what is missing and which package to install.
  virtual bool connect(QString *error) = 0;
  virtual int rate() const = 0;
  // Takes the rate for what is handed over next; a rate outside
  // MinRate..MaxRate is refused (false) and the rate stays.
  virtual bool setRate(int rate) = 0;
  // Queues the text behind what is still to be said and returns at once.
  virtual void speak(const QString &text) = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
};

// The voice the program speaks with (espeak-ng's Mandarin voice through the
// sound output), or what a test put in its place.
std::unique_ptr<Voice> createVoice();
using VoiceFactory = std::function<std::unique_ptr<Voice>()>;
// Tests put a fake in place; an empty factory restores the real voice.
void setVoiceFactory(VoiceFactory factory);

} // namespace speech
