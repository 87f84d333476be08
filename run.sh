#!/usr/bin/env bash
# Installs what is missing, builds, and starts the controller in run/, its
# working directory. The first time, birdgen makes sat.dat there and a sample
# schedule is put in: one event for each system, due within a minute.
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
  "$top/scripts/sample_events.sh" .
fi
exec "$top/build/downlink"
