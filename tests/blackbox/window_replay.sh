#!/usr/bin/env bash
# A race played in a real window with scripted taps, kept as a record, then replayed headless from that
# record: the same JSON line, on every track. The window steps 1/60 s a frame when told a frame count, as
# the headless backend does, so the record's step numbers mean the same in both.
#
#   tests/blackbox/window_replay.sh path/to/racing
#
# Needs a display (run it under xvfb-run). Exits 77 (skipped) without one.
set -euo pipefail
racing=$1
[ -n "${DISPLAY:-}" ] || { echo "skipped: no display"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for track in 0 1 2; do
  # Taps into trouble: a race of some ten seconds, long enough for pick-ups, hits and lane changes.
  "$racing" --ads off --track "$track" --car "$track" --seed $((7 + track)) --width 640 --height 360 \
    --taps "1.5:R,2.5:R,4:L,6:L,7.2:R,9:L" --frames 3000 --record "$dir/window$track.json" \
    > "$dir/window$track.out" 2> "$dir/window$track.err" || true
  [ -s "$dir/window$track.json" ] || { echo "track $track: the window kept no record" >&2; grep -v "screen:" "$dir/window$track.err" >&2; exit 1; }
  kept=$(python3 -c 'import json,sys; print(json.loads(open(sys.argv[1]).readline())["line"])' "$dir/window$track.json")
  replayed=$("$racing" --headless --replay "$dir/window$track.json" 2> /dev/null | tail -n 1)
  if [ "$kept" != "$replayed" ]; then
    echo "track $track: the headless replay differs from the window's race" >&2
    echo "  window: $kept" >&2
    echo "  replay: $replayed" >&2
    exit 1
  fi
  echo "track $track: $(python3 -c 'import json,sys; r=json.loads(open(sys.argv[1]).readline()); print(r["result"], len(r["taps"]), "taps")' "$dir/window$track.json"), same line"
done
