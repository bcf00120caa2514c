#!/usr/bin/env bash
# Races started from the menus replay exactly: a headless menu script plays three races in one session
# (again after a loss, with a pause in it, and again from the main menu), keeps each as a record, and every
# record, and the track's best run it left in the data folder, replays headless to the line it keeps; so
# does the autoplay driver's race after one it left for the menus.
#
#   tests/blackbox/menu_replay.sh path/to/racing
set -euo pipefail
racing=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
check() {  # record file, what it is
  kept=$(python3 -c 'import json,sys; print(json.loads(open(sys.argv[1]).readline())["line"])' "$1")
  replayed=$("$racing" --headless --replay "$1" 2> /dev/null | tail -n 1)
  if [ "$kept" != "$replayed" ]; then
    echo "$2: the headless replay differs from the menu race" >&2
    echo "  menu:   $kept" >&2
    echo "  replay: $replayed" >&2
    exit 1
  fi
  echo "$2: same line"
}
"$racing" --headless --data-dir "$dir/data" --record "$dir/taps.json" --script \
  "press:StartButton,wait:2,tap:R,wait:3,tap:L,until:Lose,press:AgainButton,wait:1.5,tap:L,press:PauseButton,wait:1,press:ResumeButton,wait:2,tap:R,until:Lose,press:MenuButton,press:StartButton,wait:4,tap:R,until:Lose" \
  > /dev/null 2> "$dir/taps.err"
"$racing" --headless --autoplay --data-dir "$dir/auto" --record "$dir/auto.json" --script \
  "press:StartButton,wait:8,press:PauseButton,press:MenuButton,press:StartButton,until:Win" > /dev/null 2> "$dir/auto.err"
for n in 1 2 3; do
  [ -s "$dir/taps_$n.json" ] || { echo "race $n kept no record" >&2; cat "$dir/taps.err" >&2; exit 1; }
  check "$dir/taps_$n.json" "menu race $n"
done
[ ! -e "$dir/taps_4.json" ] || { echo "a fourth record for three races" >&2; exit 1; }
check "$dir/data/records/best_0.json" "the best of the menu races"
[ -s "$dir/auto_1.json" ] && [ ! -e "$dir/auto_2.json" ] || { echo "the driver's race left for the menus is kept, or the next is not" >&2; exit 1; }
check "$dir/auto_1.json" "the driver's race after one left for the menus"
