/*
 * Makes the program's voice: a non-empty factory set by tests supplies it, otherwise espeak speaks
 * through the sound card output.
 */
#include "platform/speech/Voice.h"

#include "platform/speech/EspeakVoice.h"

namespace speech {
namespace {
VoiceFactory &factory() {
  static VoiceFactory f;
  return f;
}
} // namespace

std::unique_ptr<Voice> createVoice() {
  if (factory()) return factory()();
  return std::make_unique<EspeakVoice>(createSoundCardOutput());
}

void setVoiceFactory(VoiceFactory f) { factory() = std::move(f); }

} // namespace speech
