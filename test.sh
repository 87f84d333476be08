#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a plain
# build and an AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/deps.sh"
jobs=$(nproc)
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$top/build"
(cd "$top/build" && ctest --output-on-failure -j "$jobs")
cmake -S "$top" -B "$top/build-san" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDOWNLINK_SANITIZE=ON \
  -DDOWNLINK_BENCH=OFF >/dev/null
ninja -C "$top/build-san"
(cd "$top/build-san" && ctest --output-on-failure -j "$jobs")
