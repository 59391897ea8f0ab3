/*
 * A zero core-file limit and a cleared dumpable flag, which also stops same-account debugger
 * attach.
 */
#include "app/core/PrivateMemory.h"

#include <sys/prctl.h>
#include <sys/resource.h>

void KeepMemoryPrivate() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
