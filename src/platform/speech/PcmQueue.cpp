/*
 * A byte buffer guarded by one mutex. take and cancel wake m_taken, and waitForRoom sleeps on
 * m_taken until the buffer drops below its limit or the queue is cancelled.
 */
#include "platform/speech/PcmQueue.h"

#include <QMutexLocker>

namespace speech {

void PcmQueue::append(const char *data, qsizetype size) {
  QMutexLocker lock(&m_mutex);
  m_bytes.append(data, size);
  m_appended += size;
}

QByteArray PcmQueue::take(qsizetype maxBytes) {
  QMutexLocker lock(&m_mutex);
  // The count is rounded down to even so no sample is split: asking 7 bytes of 10 queued takes 6.
  const qsizetype n = std::min(maxBytes, m_bytes.size()) & ~qsizetype(1);  // 16-bit samples
  QByteArray out = m_bytes.left(n);
  m_bytes.remove(0, n);
  if (n > 0) m_taken.wakeAll();
  return out;
}

qsizetype PcmQueue::size() const {
  QMutexLocker lock(&m_mutex);
  return m_bytes.size();
}

qint64 PcmQueue::appendedBytes() const {
  QMutexLocker lock(&m_mutex);
  return m_appended;
}

bool PcmQueue::waitForRoom(qsizetype limit) {
  QMutexLocker lock(&m_mutex);
  while (!m_cancelled && m_bytes.size() >= limit) m_taken.wait(&m_mutex);
  return !m_cancelled;
}

void PcmQueue::cancel() {
  QMutexLocker lock(&m_mutex);
  m_cancelled = true;
  m_taken.wakeAll();
}

} // namespace speech
