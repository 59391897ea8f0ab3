#pragma once
// The Mandarin voice: texts are synthesised by espeak-ng on a thread of the
// voice's own, in the order they were handed over, a few seconds ahead of
// what is played, into a queue from which a timer on the caller's thread
// feeds the audio output as it has room. Destroying the voice returns at
// once, also in the middle of a long line.
#include "platform/speech/AudioOutput.h"
#include "platform/speech/PcmQueue.h"
#include "platform/speech/Voice.h"

#include <QTimer>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace speech {

class EspeakVoice : public Voice {
public:
  explicit EspeakVoice(std::unique_ptr<AudioOutput> output);
  ~EspeakVoice() override;

  bool connect(QString *error) override;
  int rate() const override { return m_rate; }
  bool setRate(int rate) override;
  void speak(const QString &text) override;
  void pause() override;
  void resume() override;

  // True when every text handed over has been synthesised and fed to the output.
  bool finished();
  qint64 bytesSynthesised() const { return m_pcm.appendedBytes(); }

private:
  struct Job {
    QString text;
    int wordsPerMinute;
  };
  void synthesisLoop();
  void feed();

  std::unique_ptr<AudioOutput> m_output;
  bool m_connected = false;
  int m_rate = 0;
  bool m_paused = false;
  PcmQueue m_pcm;
  QTimer m_feedTimer;

  std::mutex m_jobMutex;
  std::condition_variable m_jobReady;
  std::deque<Job> m_jobs;
  bool m_synthesising = false;
  bool m_stopping = false;
  std::thread m_thread;
};

} // namespace speech
