#include "platform/speech/EspeakVoice.h"

#include "platform/speech/EspeakEngine.h"
#include "platform/speech/SpeechRate.h"

namespace speech {
namespace {
// Synthesis runs this far ahead of what was played, so that a long text
// never lies in memory as a whole and stopping never waits for a long line.
constexpr int AheadSeconds = 3;
} // namespace

EspeakVoice::EspeakVoice(std::unique_ptr<AudioOutput> output) : m_output(std::move(output)) {
  m_feedTimer.setInterval(20);
  QObject::connect(&m_feedTimer, &QTimer::timeout, [this] { feed(); });
}

EspeakVoice::~EspeakVoice() {
  {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    m_stopping = true;
    m_jobs.clear();
  }
  m_pcm.cancel();  // ends the line being synthesised at espeak's next slice
  m_jobReady.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool EspeakVoice::connect(QString *error) {
  if (m_connected) return true;
  if (!espeak::ready(error) || !m_output->open(espeak::sampleRate(), error)) return false;
  m_connected = true;
  m_thread = std::thread([this] { synthesisLoop(); });
  return true;
}

bool EspeakVoice::setRate(int rate) {
  if (rate < MinRate || rate > MaxRate) return false;
  m_rate = rate;
  return true;
}

void EspeakVoice::speak(const QString &text) {
  if (!connect(nullptr)) return;
  {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    m_jobs.push_back({text, wordsPerMinute(m_rate)});
  }
  m_jobReady.notify_one();
  if (!m_paused) m_feedTimer.start();
}

void EspeakVoice::pause() {
  m_paused = true;
  m_feedTimer.stop();
  m_output->suspend();
}

void EspeakVoice::resume() {
  m_paused = false;
  m_output->resume();
  m_feedTimer.start();
}

bool EspeakVoice::finished() {
  std::lock_guard<std::mutex> lock(m_jobMutex);
  return m_jobs.empty() && !m_synthesising && m_pcm.size() == 0;
}

void EspeakVoice::synthesisLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(m_jobMutex);
      m_jobReady.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
      if (m_stopping) return;
      job = m_jobs.front();
      m_jobs.pop_front();
      m_synthesising = true;
    }
    espeak::synthesize(job.text, job.wordsPerMinute, m_pcm, qsizetype(espeak::sampleRate()) * 2 * AheadSeconds);
    std::lock_guard<std::mutex> lock(m_jobMutex);
    m_synthesising = false;
  }
}

void EspeakVoice::feed() {
  if (m_paused) return;
  const qint64 room = m_output->bytesFree();
  if (room > 0) {
    const QByteArray pcm = m_pcm.take(room);
    if (!pcm.isEmpty()) m_output->write(pcm);
  }
  if (finished()) m_feedTimer.stop();
}

} // namespace speech
