#include "platform/core/StartedPrograms.h"

#include <cerrno>
#include <clocale>
#include <fcntl.h>
#include <langinfo.h>
#include <linux/close_range.h>
#include <locale.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Runs in the child between fork and exec: only calls that are safe there.
// The descriptors are marked to close at exec rather than closed, so that
// the process's own report of a failed start still reaches the program.
void closeOursAtExec() {
  if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  // A kernel without that call: each descriptor up to the limit.
  rlimit limit{};
  rlim_t last = 65536;
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < last)
    last = limit.rlim_cur;
  for (int fd = 3; rlim_t(fd) < last; ++fd) {
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC)) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

bool utf8Locale(const QString &name) {
  // An empty name would be read from this process's own environment.
  if (name.isEmpty()) return false;
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, name.toLocal8Bit().constData(), locale_t(nullptr));
  if (!locale) return false;  // not installed: the C library falls back to "C"
  const char *codeset = ::nl_langinfo_l(CODESET, locale);
  const bool utf8 = ::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "utf8") == 0;
  ::freelocale(locale);
  return utf8;
}

} // namespace

void KeepDescriptorsFrom(QProcess &process, bool ownSession) {
  if (ownSession)
    process.setChildProcessModifier([] {
      ::setsid();
      closeOursAtExec();
    });
  else
    process.setChildProcessModifier(closeOursAtExec);
}

bool StartProgramOnItsOwn(const QString &program, const QStringList &arguments) {
  // As a detached start does it, but with our descriptors kept: the child
  // leaves a grandchild in a session of its own and ends at once, so the
  // program neither waits for the grandchild nor is ever its parent.
  QProcess launcher;
  launcher.setProgram(program);
  launcher.setArguments(arguments);
  launcher.setStandardInputFile(QProcess::nullDevice());
  launcher.setChildProcessModifier([] {
    ::setsid();
    const pid_t child = ::fork();
    if (child != 0) ::_exit(child > 0 ? 0 : 127);
    closeOursAtExec();
  });
  launcher.start();
  // The grandchild's failure to run the program is reported as the child's.
  if (!launcher.waitForStarted(10000)) return false;
  return launcher.waitForFinished(10000) && launcher.exitStatus() == QProcess::NormalExit && launcher.exitCode() == 0;
}

bool OpenWithDesktop(const QUrl &url) {
  return StartProgramOnItsOwn(QStringLiteral("xdg-open"),
                              {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
}

QProcessEnvironment WithUtf8CharacterType(QProcessEnvironment environment) {
  const QString all = environment.value(QStringLiteral("LC_ALL"));
  QString type = all;
  if (type.isEmpty()) type = environment.value(QStringLiteral("LC_CTYPE"));
  if (type.isEmpty()) type = environment.value(QStringLiteral("LANG"));
  if (utf8Locale(type)) return environment;
  if (!all.isEmpty()) {
    // LC_ALL names every category at once: each other one keeps its value.
    environment.remove(QStringLiteral("LC_ALL"));
    for (const char *category : {"LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_PAPER",
                                 "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
      environment.insert(QString::fromLatin1(category), all);
  }
  environment.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("C.UTF-8"));
  return environment;
}
