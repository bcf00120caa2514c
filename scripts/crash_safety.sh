#!/usr/bin/env bash
# Kills a writer of progress with SIGKILL at random moments and checks the settings store after each kill:
# every value whose write had returned is there, and the store opens without a warning.
#
#   scripts/crash_safety.sh TRIALS PROGRESS_WRITER
#
# PROGRESS_WRITER is the build's tools binary (build/<dir>/progress_writer). All trials share one store file,
# so each one also reopens what the previous kill left behind. Exits non-zero at the first bad store.
set -euo pipefail
trials=${1:?trials}
writer=${2:?path to progress_writer}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
store="$dir/settings.db"
printed=0
for ((t = 1; t <= trials; t++)); do
  "$writer" write "$store" > "$dir/out" &
  pid=$!
  # Anywhere from before the store is open to well into the writes.
  sleep "0.$(printf '%03d' $((RANDOM % 400)))"
  kill -9 "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  last=$(tail -n 1 "$dir/out")
  [ -n "$last" ] && printed=$last
  if ! found=$("$writer" check "$store" "$printed"); then
    echo "crash safety: trial $t of $trials failed (last round printed: $printed)" >&2
    exit 1
  fi
  # The next writer goes on from what the store holds, which may be one round past the last printed one
  # (written, then killed before it was printed); a trial killed before it prints is checked against that.
  printed=$found
  if compgen -G "$store.damaged-*" > /dev/null; then
    echo "crash safety: trial $t moved the store aside" >&2
    exit 1
  fi
done
echo "crash safety: $trials kills, last round $printed, 0 committed values lost, 0 stores that fail to open"
