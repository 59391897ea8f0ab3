/*
 * Maps a step, clamped to -10..10, to words per minute: step 10 gives 440 and step -10 gives 110.
 */
#include "platform/speech/SpeechRate.h"

#include "platform/speech/Voice.h"

#include <algorithm>
#include <cmath>

namespace speech {

int wordsPerMinute(int rateStep) {
  const int step = std::clamp(rateStep, MinRate, MaxRate);
  return static_cast<int>(std::lround(StandardWordsPerMinute * std::pow(2.0, step / 10.0)));
}

} // namespace speech
