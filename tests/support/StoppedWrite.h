#pragma once
// A write of the program's own stopped half-way, for real: the test program
// runs itself once more, and that process makes the write with the
// program's own routine and is killed at the named step, as a crash or a
// power cut would stop it. What it leaves is what such a stop leaves.
//   "file-written": a file put in place whole (a settings file, a key copy),
//                   stopped once the new bytes are written beside the file;
//   "write-checking": the check whether a folder takes writes, stopped
//                   while its probe file is there.
#include "platform/core/WholeFile.h"
#include "platform/core/WriteAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cstdlib>

namespace stoppedwrite {

// In the process run once more: the write, before the test program's own
// main, and never anything else.
inline bool runIfAsked() {
  const QByteArray target = qgetenv("TARVELON_TEST_STOPPED_WRITE");
  if (target.isEmpty()) return false;
  const QString path = QFile::decodeName(target);
  if (qgetenv("TARVELON_STOP_AT") == "write-checking") fsys::writeRefusal(path);
  else fsys::replaceFile(path, "[LocalParams]\r\nDBPassword=written by a write that was stopped\r\n");
  std::_Exit(3);  // the step was not reached
}

} // namespace stoppedwrite

namespace {
[[maybe_unused]] const bool stoppedWriteAsked = stoppedwrite::runIfAsked();
}

// Makes the write to path (a file to replace, or a file whose folder is
// checked) and stops it at step; true when the process was killed there.
inline bool leaveStoppedWrite(const QString &path, const QString &step) {
  QProcess again;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TARVELON_TEST_STOPPED_WRITE", path);
  env.insert("TARVELON_STOP_AT", step);
  again.setProcessEnvironment(env);
  again.start(QCoreApplication::applicationFilePath(), {});
  return again.waitForFinished(30000) && again.exitStatus() == QProcess::CrashExit;
}
