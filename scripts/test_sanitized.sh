#!/usr/bin/env bash
# Builds the program and every test once more with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ and runs the tests there: a read
# of freed memory, an overflow or an undefined operation stops the test that
# makes it. Leak reports are off (Qt, fontconfig and the office keep memory
# to the end of the process by design); undefined behaviour halts at once.
# The tests that cannot run so are listed, with their reasons, in
# tests/NotSanitized.cmake; ctest shows them as not run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELON_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:suppressions=$root/scripts/asan.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/scripts/ubsan.supp"
ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"
