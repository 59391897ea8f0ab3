#pragma once
// Recording fakes in place of the devices, taken away again by the next
// resetProcessState(). The functions are inline: a test links only the
// device whose fake it uses.
#include "platform/speech/RecordingVoice.h"
#include "platform/video/RecordingCapture.h"
#include "platform/wordproc/WordProcessor.h"
#include "support/gui/ProcessState.h"

#include <memory>

// The voice records what it is asked to say.
inline std::shared_ptr<speech::RecordingVoice::Log> UseRecordingVoice() {
  auto log = std::make_shared<speech::RecordingVoice::Log>();
  speech::useRecordingVoice(log);
  undoAtReset([] { speech::setVoiceFactory({}); });
  return log;
}

// The camera records what it is asked to do and shows test frames.
inline std::shared_ptr<video::RecordingCapture::Log> UseRecordingCapture() {
  auto log = std::make_shared<video::RecordingCapture::Log>();
  video::useRecordingCapture(log);
  undoAtReset([] { video::setCaptureFactory({}); });
  return log;
}

// office takes the word processor's place (a fake, or a real one with a
// profile of the test's own).
inline void UseOffice(wordproc::WordProcessor *office) {
  wordproc::SetOffice(office);
  undoAtReset([] { wordproc::SetOffice(nullptr); });
}
