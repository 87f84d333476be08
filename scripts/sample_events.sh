#!/usr/bin/env bash
# Writes event1.dat and event2.dat with a sample schedule into the directory
# given (each only when missing): System One a one-time event half a minute
# from now, System Two a weekly event a minute from now on today's weekday.
# The controller shows them on its status screen and carries them out.
set -euo pipefail
dir=${1:-.}

# Little-endian bytes of a number, as printf escapes.
le() {
  local value=$1 bytes=$2 out="" i
  for ((i = 0; i < bytes; i++)); do
    out+=$(printf '\\x%02x' $(((value >> (8 * i)) & 255)))
  done
  printf '%s' "$out"
}

# One 38-byte event: date tod day sat chan flags split rcvr band freq.
record() {
  local date=$1 tod=$2 day=$3 sat=$4 chan=$5 split=$6 rcvr=$7 freq=$8
  printf '%b' "$(le "$date" 4)$(le "$tod" 4)$(le "$day" 2)$(le "$sat" 2)$(le "$chan" 2)"
  printf '%b' "$(le 0 2)$(le 0 2)$(le 0 2)$split$(le "$rcvr" 2)C"
  printf '%s' "$freq"
  printf '%b' "$(le 0 $((8 - ${#freq})))WNHW$(le 6200 2)"
}

# Record 0 as the controller starts it.
current() {
  printf '%b' "$(le 0 4)$(le 0 4)$(le 0 2)$(le 0 2)$(le 1 2)$(le 0 2)$(le 0 2)$(le 0 2)F$(le 1 2)C"
  printf '0000'
  printf '%b' "$(le 0 4)WNVW$(le 0 2)"
}

now=$(date +%s)
zone=$(date +%z)  # +HHMM
sign=${zone:0:1}
offset=$(((10#${zone:1:2} * 3600 + 10#${zone:3:2} * 60)))
[ "$sign" = "-" ] && offset=$((-offset))
wall=$((now + offset))  # seconds of the local wall clock

if [ ! -f "$dir/event1.dat" ]; then
  { printf '%b' "$(le 1 2)"; current; record $((wall + 30 + 18000)) 0 7 1 5 F 1 3720; } \
    >"$dir/event1.dat"
fi
if [ ! -f "$dir/event2.dat" ]; then
  later=$((wall + 60))
  tod=$((later % 86400))
  day=$(((later / 86400 + 4) % 7))  # 1970-01-01 was a Thursday
  { printf '%b' "$(le 1 2)"; current; record 0 "$tod" "$day" 2 9 U 2 3840; } >"$dir/event2.dat"
fi
