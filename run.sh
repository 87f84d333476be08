#!/usr/bin/env bash
# Installs what is missing, builds, and starts the controller in run/ (a
# working directory with its data files; birdgen makes sat.dat there the
# first time).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$top/build" downlink birdgen
mkdir -p "$top/run"
cd "$top/run"
if [ ! -f sat.dat ]; then
  printf y | "$top/build/birdgen" >/dev/null
  echo
fi
exec "$top/build/downlink"
