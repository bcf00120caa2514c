#!/usr/bin/env bash
# Replays every kept record of a folder headless and fails on any difference from the line each keeps.
#
#   scripts/check_replays.sh RACING FOLDER          -- check (CI runs it over tests/records)
#   scripts/check_replays.sh RACING FOLDER --make   -- race the folder's runs anew and keep them
#
# The records in tests/records are the autoplay driver's runs on every track and a run of scripted taps;
# a change to the race that changes their lines is a change to every kept run, so keep them anew (--make)
# in a commit of its own that says why.
set -euo pipefail
racing=${1:?path to racing}
folder=${2:?folder of records}
if [ "${3:-}" = "--make" ]; then
  mkdir -p "$folder"
  for track in 0 1 2; do
    "$racing" --headless --autoplay --track "$track" --car "$track" --seed $((40 + track)) \
      --record "$folder/autoplay_track$track.json" > /dev/null
  done
  "$racing" --headless --track 1 --car 2 --seed 7 --taps "1.5:R,2.5:R,4:L,6:L,7.2:R,9:L" \
    --record "$folder/taps_track1.json" > /dev/null
fi
err=$(mktemp)
trap 'rm -f "$err"' EXIT
checked=0
failed=0
for record in "$folder"/*.json; do
  [ -e "$record" ] || continue
  checked=$((checked + 1))
  if ! "$racing" --headless --replay "$record" > /dev/null 2> "$err"; then
    echo "replay differs: $record" >&2
    grep -A2 "Record" "$err" >&2 || cat "$err" >&2
    failed=$((failed + 1))
  fi
done
[ "$checked" -gt 0 ] || { echo "no records in $folder" >&2; exit 1; }
echo "replays: $checked records, $failed differ"
[ "$failed" -eq 0 ]
