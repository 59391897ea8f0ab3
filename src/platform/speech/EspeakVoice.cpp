#include "platform/speech/EspeakVoice.h"

#include "platform/core/BoundedCall.h"
#include "platform/speech/EspeakEngine.h"
#include "platform/speech/PcmQueue.h"
#include "platform/speech/SoundPlayer.h"
#include "platform/speech/SpeechRate.h"

#include <QElapsedTimer>

namespace speech {
namespace {
// Synthesis runs this far ahead of what was played, so that a long text
// never lies in memory as a whole and stopping never waits for a long line.
constexpr int AheadSeconds = 3;
// How long a call waits for the sound service: well within the two seconds
// a user waits for a button, and short of a pause of the window he notices.
constexpr int AnswerLimitMs = 1200;
// Opening the output is given at least this much of the limit.
constexpr int OpenAtLeastMs = 200;

QString notAnswering() { return QStringLiteral("声音设备没有响应（PulseAudio 声音服务没有应答）"); }

Reply noAnswer(QString *why) {
  if (why) *why = notAnswering();
  return Reply::NoAnswer;
}

} // namespace

EspeakVoice::EspeakVoice(std::unique_ptr<AudioOutput> output)
    : m_output(std::move(output)), m_pcm(std::make_shared<PcmQueue>()) {}

EspeakVoice::~EspeakVoice() {
  {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    m_stopping = true;
    m_jobs.clear();
  }
  m_pcm->cancel();  // ends the line being synthesised at espeak's next slice
  m_jobReady.notify_all();
  if (m_thread.joinable()) m_thread.join();
  m_player.reset();
}

Reply EspeakVoice::connect(QString *error) {
  if (m_connected) return Reply::Done;
  QElapsedTimer clock;
  clock.start();
  auto why = std::make_shared<QString>();
  auto ready = std::make_shared<bool>(false);
  if (!bounded::CallWithin(AnswerLimitMs, [why, ready] { *ready = espeak::ready(why.get()); }, [] {}, 0))
    return noAnswer(error);
  if (!*ready) {
    if (error) *error = *why;
    return Reply::Failed;
  }
  if (!m_player) m_player = std::make_unique<SoundPlayer>(std::move(m_output), m_pcm);
  bool opened = false;
  const int left = std::max(OpenAtLeastMs, AnswerLimitMs - int(clock.elapsed()));
  if (!m_player->open(espeak::sampleRate(), left, &opened, error)) return noAnswer(error);
  if (!opened) return Reply::Failed;
  m_connected = true;
  m_thread = std::thread([this] { synthesisLoop(); });
  return Reply::Done;
}

bool EspeakVoice::setRate(int rate) {
  if (rate < MinRate || rate > MaxRate) return false;
  m_rate = rate;
  return true;
}

void EspeakVoice::speak(const QString &text) {
  if (!m_connected) return;
  {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    m_jobs.push_back({text, wordsPerMinute(m_rate)});
  }
  m_jobReady.notify_one();
}

Reply EspeakVoice::pause(QString *why) {
  if (m_player && !m_player->suspend(AnswerLimitMs)) return noAnswer(why);
  return Reply::Done;
}

Reply EspeakVoice::resume(QString *why) {
  if (m_player && !m_player->resume(AnswerLimitMs)) return noAnswer(why);
  return Reply::Done;
}

bool EspeakVoice::finished() {
  std::lock_guard<std::mutex> lock(m_jobMutex);
  return m_jobs.empty() && !m_synthesising && m_pcm->size() == 0;
}

qint64 EspeakVoice::bytesSynthesised() const { return m_pcm->appendedBytes(); }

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
    espeak::synthesize(job.text, job.wordsPerMinute, *m_pcm, qsizetype(espeak::sampleRate()) * 2 * AheadSeconds);
    std::lock_guard<std::mutex> lock(m_jobMutex);
    m_synthesising = false;
  }
}

} // namespace speech
