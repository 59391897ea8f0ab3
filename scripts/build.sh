#!/usr/bin/env bash
# Builds the program and lays the installation kit beside it in build/.
# With targets (e.g. "all" for the tests as well) it builds those instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target "${@:-program}"
