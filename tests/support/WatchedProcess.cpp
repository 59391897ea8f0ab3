/*
 * A process whose standard output and error are kept whole and echoed line by line to the test's
 * error output, each line under "program[pid]". On destruction it kills a process still running,
 * passes on what is left and fails the current test when either output holds a sanitizer report.
 */
#include "support/WatchedProcess.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include <cstdio>

WatchedProcess::WatchedProcess() {
  connect(this, &QProcess::started, this, [this] {
    // Set at start, so the prefix holds the process id even after the process has ended.
    m_name = QFileInfo(program()).fileName().toLocal8Bit() + '[' + QByteArray::number(processId()) + ']';
  });
  connect(this, &QProcess::readyReadStandardOutput, this, [this] { take(StandardOutput); });
  connect(this, &QProcess::readyReadStandardError, this, [this] { take(StandardError); });
}

WatchedProcess::~WatchedProcess() {
  if (state() != NotRunning) {
    kill();
    waitForFinished(10000);
  }
  // Reads what arrived after the last signal, then passes on the unended last lines too.
  take(StandardOutput);
  take(StandardError);
  passOn(m_pendingOut, true);
  passOn(m_pendingErr, true);
  failOnSanitizerReport();
}

QByteArray WatchedProcess::standardOutput() {
  take(StandardOutput);
  return m_out;
}

QByteArray WatchedProcess::errorOutput() {
  take(StandardError);
  return m_err;
}

void WatchedProcess::take(ProcessChannel channel) {
  // take() is the only reader of both channels, so m_out and m_err keep everything, and
  // standardOutput() returns all output so far, not just the new part.
  const QByteArray more = channel == StandardOutput ? readAllStandardOutput() : readAllStandardError();
  if (more.isEmpty()) return;
  (channel == StandardOutput ? m_out : m_err) += more;
  QByteArray &pending = channel == StandardOutput ? m_pendingOut : m_pendingErr;
  pending += more;
  passOn(pending, false);
}

// Whole lines, each under the process's name; the rest waits for its end.
void WatchedProcess::passOn(QByteArray &pending, bool all) {
  // For pending "a\nb", end is 2: "a" is printed and "b" waits. Without a newline lastIndexOf
  // gives -1, so end is 0 and nothing is printed.
  qsizetype end = all ? pending.size() : pending.lastIndexOf('\n') + 1;
  if (end <= 0) return;
  for (const QByteArray &line : pending.left(end).split('\n')) {
    if (line.isEmpty()) continue;
    std::fprintf(stderr, "  %s: %s\n", m_name.constData(), line.constData());
  }
  std::fflush(stderr);
  pending.remove(0, end);
}

// What AddressSanitizer and UndefinedBehaviorSanitizer write when they find
// a fault, whether or not they stop the process.
void WatchedProcess::failOnSanitizerReport() {
  // The check is made once per object.
  if (m_checked) return;
  m_checked = true;
  static const QRegularExpression report(QStringLiteral("^.*(ERROR: \\w+Sanitizer|runtime error: |SUMMARY: \\w+Sanitizer).*$"),
                                         QRegularExpression::MultilineOption);
  // The newline keeps an unended last error line from joining the first output line.
  const QRegularExpressionMatch found = report.match(QString::fromLocal8Bit(m_err + '\n' + m_out));
  if (!found.hasMatch()) return;
  const QByteArray message = "a sanitizer reported a fault in " + m_name + ": " + found.captured(0).trimmed().toLocal8Bit();
  QTest::qFail(message.constData(), __FILE__, __LINE__);
}
