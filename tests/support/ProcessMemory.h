#pragma once
// This process's memory as the kernel counts it, for the tests and
// benchmarks that bound what a view keeps.
#include <QByteArray>
#include <QFile>

// A figure of /proc/self/status in kB ("VmRSS": resident now, "VmHWM": the
// peak); 0 where it cannot be read.
inline long ProcessStatusKb(const char *field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLong();
  return 0;
}

// Starts the peak ("VmHWM") afresh from the resident size now; false where
// the kernel does not allow it.
inline bool ResetPeakMemory() {
  QFile reset(QStringLiteral("/proc/self/clear_refs"));
  return reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
}
