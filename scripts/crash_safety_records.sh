#!/usr/bin/env bash
# Kills a writer of kept runs with SIGKILL at random moments and checks the kept run after each kill: it
# is accepted, it is whole, and it is the last round whose write returned or the one after it.
#
#   scripts/crash_safety_records.sh TRIALS RECORD_WRITER
#
# RECORD_WRITER is the build's tools binary (build/<dir>/record_writer). All trials share one folder, so
# each one also reads what the previous kill left behind (a stray "<name>.new" included). Exits non-zero
# at the first bad record.
set -euo pipefail
trials=${1:?trials}
writer=${2:?path to record_writer}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printed=0
for ((t = 1; t <= trials; t++)); do
  "$writer" write "$dir" > "$dir/out" &
  pid=$!
  sleep "0.$(printf '%03d' $((RANDOM % 300)))"
  kill -9 "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  last=$(tail -n 1 "$dir/out")
  [ -n "$last" ] && printed=$last
  if ! found=$("$writer" check "$dir" "$printed"); then
    echo "record crash safety: trial $t of $trials failed (last round printed: $printed)" >&2
    exit 1
  fi
  printed=$found
done
echo "record crash safety: $trials kills, last round $printed, 0 kept runs damaged or lost"
