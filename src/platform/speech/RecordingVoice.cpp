/*
 * A test voice that logs each call in a shared Log, keeps the rate within MinRate..MaxRate, and
 * records spoken texts. useRecordingVoice installs a factory so every later voice shares one log.
 */
#include "platform/speech/RecordingVoice.h"

namespace speech {

Reply RecordingVoice::connect(QString *error) {
  m_log->calls << QStringLiteral("connect");
  if (m_log->connectError.isEmpty()) return Reply::Done;
  if (error) *error = m_log->connectError;
  return Reply::Failed;
}

bool RecordingVoice::setRate(int rate) {
  // The call is logged before the range check, so rejected rates also appear.
  m_log->calls << QStringLiteral("setRate %1").arg(rate);
  if (rate < MinRate || rate > MaxRate) return false;
  m_log->rate = rate;
  return true;
}

void RecordingVoice::speak(const QString &text) {
  m_log->calls << QStringLiteral("speak");
  m_log->spoken << text;
}

void useRecordingVoice(std::shared_ptr<RecordingVoice::Log> log) {
  // Each voice the factory makes gets a copy of the same shared log pointer.
  setVoiceFactory([log] { return std::make_unique<RecordingVoice>(log); });
}

} // namespace speech
