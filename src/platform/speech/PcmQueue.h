#pragma once
// Synthesised sound waiting to be played: the synthesis thread appends, the
// player takes from the front. Thread-safe.
#include <QByteArray>
#include <QMutex>

namespace speech {

class PcmQueue {
public:
  void append(const char *data, qsizetype size);
  // Up to maxBytes from the front (whole samples only).
  QByteArray take(qsizetype maxBytes);
  qsizetype size() const;          // waiting to be played
  qint64 appendedBytes() const;    // ever appended

private:
  mutable QMutex m_mutex;
  QByteArray m_bytes;
  qint64 m_appended = 0;
};

} // namespace speech
