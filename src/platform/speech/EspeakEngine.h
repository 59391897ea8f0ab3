#pragma once
// espeak-ng's Mandarin voice ("cmn") synthesising into memory. espeak keeps
// one state per process, so every call goes through here, one at a time.
#include <QString>
#include <QtGlobal>

namespace speech {

class PcmQueue;

namespace espeak {

// Initialises espeak once and selects the Mandarin voice; false with a
// Chinese reason naming the package to install. The first call waits for as
// long as the sound service does not answer: espeak's start-up tries a
// connection to it, although its sound only goes into memory here.
bool ready(QString *error);
int sampleRate();  // of the synthesised sound, once ready
// Synthesises the text at the given words per minute and appends the mono
// 16-bit samples to `out`. Blocks until done; any thread. With aheadBytes > 0
// it waits whenever `out` holds that much, and gives up once `out` is
// cancelled (false). Other callers wait meanwhile.
bool synthesize(const QString &text, int wordsPerMinute, PcmQueue &out, qsizetype aheadBytes = 0);

} // namespace espeak
} // namespace speech
