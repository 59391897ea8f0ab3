#pragma once
// Where synthesised speech is played: mono signed 16-bit samples pushed in as
// the output has room. The sound card's output, or a test's stand-in. Every
// call, its destruction included, comes from the thread that opened it; any
// of them may wait for as long as the sound service does not answer.
#include <QByteArray>
#include <QString>

#include <memory>

namespace speech {

class AudioOutput {
public:
  virtual ~AudioOutput() = default;
  // false with a Chinese reason (and the package to install) when no sound
  // output can be had.
  virtual bool open(int sampleRate, QString *error) = 0;
  virtual qint64 bytesFree() = 0;
  virtual void write(const QByteArray &pcm) = 0;
  // Stops playing where it is, keeping what it has not played yet.
  virtual void suspend() = 0;
  virtual void resume() = 0;
};

// The default sound output through Qt Multimedia.
std::unique_ptr<AudioOutput> createSoundCardOutput();

} // namespace speech
