#pragma once
// The Mandarin voice: texts are synthesised by espeak-ng on a thread of the
// voice's own, in the order they were handed over, a few seconds ahead of
// what is played, into a queue from which the sound player plays them. No
// call waits for the sound service longer than about a second and a half
// (espeak's start-up talks to it too), and destroying the voice returns at
// once, also in the middle of a long line.
#include "platform/speech/AudioOutput.h"
#include "platform/speech/Voice.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace speech {

class PcmQueue;
class SoundPlayer;

class EspeakVoice : public Voice {
public:
  explicit EspeakVoice(std::unique_ptr<AudioOutput> output);
  ~EspeakVoice() override;

  Reply connect(QString *error) override;
  int rate() const override { return m_rate; }
  bool setRate(int rate) override;
  void speak(const QString &text) override;
  Reply pause(QString *why) override;
  Reply resume(QString *why) override;

  // True when every text handed over has been synthesised and taken by the player.
  bool finished();
  qint64 bytesSynthesised() const;

private:
  struct Job {
    QString text;
    int wordsPerMinute;
  };
  void synthesisLoop();

  std::unique_ptr<AudioOutput> m_output;  // until the player takes it
  std::shared_ptr<PcmQueue> m_pcm;
  std::unique_ptr<SoundPlayer> m_player;
  bool m_connected = false;
  int m_rate = 0;

  std::mutex m_jobMutex;
  std::condition_variable m_jobReady;
  std::deque<Job> m_jobs;
  bool m_synthesising = false;
  bool m_stopping = false;
  std::thread m_thread;
};

} // namespace speech
