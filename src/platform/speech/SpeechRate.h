#pragma once
// Rate steps onto espeak's words per minute: step 0 is a natural Mandarin
// pace, and every step changes the speed by the same ratio (ten steps double
// or halve it), so each step is heard and the range stays inside espeak's.
// espeak counts a Chinese syllable as a word and its own default (175) reads
// under three characters a second; 220 gives about three and a half with the
// pauses at punctuation, the pace of reading a statement back to its speaker.
namespace speech {

constexpr int StandardWordsPerMinute = 220;
int wordsPerMinute(int rateStep);  // steps outside -10..10 are clamped

} // namespace speech
