#pragma once
// Which camera mode and which sound source a capture starts with.
#include <QString>

#include <vector>

namespace video {

// The mode to ask a camera for, as GStreamer caps, from the caps it offers:
// 640x480 when it has that size, otherwise the largest size below it (the
// smallest above when it has none below), at the mode's usual rate (the one
// nearest 30 a second), raw pictures before JPEG ones. An encoder keeps up
// with that size; the largest raw mode a camera lists is often a few
// pictures a second. Empty when the offer holds no picture mode we can use.
QString cameraMode(const QString &offeredCaps);

struct SoundSource {
  bool isDefault = false;  // the system's default source
  bool isMonitor = false;  // plays back what the computer outputs
};
// The source to record the interviewee with: the system's default unless it
// is a monitor, otherwise the first source that is no monitor, otherwise the
// first; -1 when there is none.
int preferredSoundSource(const std::vector<SoundSource> &sources);

} // namespace video
