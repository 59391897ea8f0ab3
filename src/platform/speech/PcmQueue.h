#pragma once
// Synthesised sound waiting to be played: the synthesis thread appends, the
// player takes from the front. The synthesis waits while the queue is full,
// so a long text never lies in memory as a whole. Thread-safe.
#include <QByteArray>
#include <QMutex>
#include <QWaitCondition>

namespace speech {

class PcmQueue {
public:
  void append(const char *data, qsizetype size);
  // Up to maxBytes from the front (whole samples only).
  QByteArray take(qsizetype maxBytes);
  qsizetype size() const;          // waiting to be played
  qint64 appendedBytes() const;    // ever appended

  // Blocks while the queue holds `limit` bytes or more; false once cancelled.
  bool waitForRoom(qsizetype limit);
  // Wakes every wait for good: what is synthesised from now on is not wanted.
  void cancel();

private:
  mutable QMutex m_mutex;
  QWaitCondition m_taken;
  QByteArray m_bytes;
  qint64 m_appended = 0;
  bool m_cancelled = false;
};

} // namespace speech
