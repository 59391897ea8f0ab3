#pragma once
// Counts pictures as they arrive (from any thread) in whole seconds since the
// last restart: how smoothly a window was fed.
#include <QElapsedTimer>
#include <QVector>

#include <mutex>

class FrameClock {
public:
  FrameClock() { m_since.start(); }
  void restart() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_since.restart();
    m_arrivals.clear();
  }
  void tick() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_arrivals << m_since.elapsed();
  }
  // Pictures in each whole second that has passed since the restart.
  QVector<int> perSecond() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<int> counts(int(m_since.elapsed() / 1000), 0);
    for (qint64 ms : m_arrivals)
      if (ms / 1000 < counts.size()) ++counts[int(ms / 1000)];
    return counts;
  }
  int total() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_arrivals.size());
  }

private:
  mutable std::mutex m_mutex;
  QElapsedTimer m_since;
  QVector<qint64> m_arrivals;
};
