#pragma once
// A program process a test starts itself (the built program, the test
// program run once more): what it writes to either channel is passed on to
// the test's own output line by line as it comes, so its warnings, a fatal
// message or a sanitizer's report are seen; the test reads it from
// standardOutput() and errorOutput(). A sanitizer's report in it fails the
// test that started it. The process is ended, and its output looked
// through, when the object goes, whatever the test ended in.
#include <QByteArray>
#include <QProcess>

class WatchedProcess : public QProcess {
public:
  WatchedProcess();
  ~WatchedProcess() override;
  // Everything the process wrote to each channel so far.
  QByteArray standardOutput();
  QByteArray errorOutput();

private:
  void take(ProcessChannel channel);
  void passOn(QByteArray &pending, bool all);
  void failOnSanitizerReport();

  QByteArray m_out, m_err;
  QByteArray m_pendingOut, m_pendingErr;  // lines not yet passed on
  QByteArray m_name;
  bool m_checked = false;
};
