#pragma once
// Rate steps onto espeak's words per minute: step 0 is a natural Mandarin
// pace, and every step changes the speed by the same ratio (ten steps double
// or halve it), so each step is heard and the range stays inside espeak's.
namespace speech {

constexpr int StandardWordsPerMinute = 170;
int wordsPerMinute(int rateStep);  // steps outside -10..10 are clamped

} // namespace speech
