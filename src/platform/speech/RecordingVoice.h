#pragma once
// A voice that speaks nothing and records what it was asked, for window tests.
#include "platform/speech/Voice.h"

#include <QStringList>

namespace speech {

class RecordingVoice : public Voice {
public:
  struct Log {
    QStringList spoken;     // texts handed over, in order
    QStringList calls;      // "connect", "setRate 5", "pause", "resume", ...
    QString connectError;   // non-empty: connect fails with this reason
    int rate = 0;
  };
  // The log outlives the voice (the window that owns the voice may be gone).
  explicit RecordingVoice(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

  Reply connect(QString *error) override;
  int rate() const override { return m_log->rate; }
  bool setRate(int rate) override;
  void speak(const QString &text) override;
  Reply pause(QString *) override {
    m_log->calls << QStringLiteral("pause");
    return Reply::Done;
  }
  Reply resume(QString *) override {
    m_log->calls << QStringLiteral("resume");
    return Reply::Done;
  }

private:
  std::shared_ptr<Log> m_log;
};

// Makes every voice created from now on a RecordingVoice writing to `log`.
void useRecordingVoice(std::shared_ptr<RecordingVoice::Log> log);

} // namespace speech
