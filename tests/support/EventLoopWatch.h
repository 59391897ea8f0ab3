#pragma once
// Ticks while the thread that made it handles events: the longest pause
// between two ticks shows whether the program stayed usable meanwhile.
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

class EventLoopWatch {
public:
  EventLoopWatch() {
    m_clock.start();
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.elapsed();
      m_longestPause = std::max(m_longestPause, now - m_last);
      m_last = now;
      if (onTick) onTick(now);
    });
    m_timer.start();
  }
  // Counts afresh from now.
  void restart() {
    m_last = m_clock.elapsed();
    m_longestPause = 0;
  }
  // Milliseconds since the watch was made, on the clock the ticks are told on.
  qint64 elapsed() const { return m_clock.elapsed(); }
  // The longest pause so far, the one still running included.
  qint64 longestPause() const { return std::max(m_longestPause, m_clock.elapsed() - m_last); }

  // Called at every tick with elapsed().
  std::function<void(qint64)> onTick;

private:
  QElapsedTimer m_clock;
  QTimer m_timer;
  qint64 m_last = 0, m_longestPause = 0;
};
