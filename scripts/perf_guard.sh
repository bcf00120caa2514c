#!/usr/bin/env bash
# Holds the game to the instruction counts kept in bench/instruction_counts.txt: those of a seeded headless
# race and of the headless start, counted by callgrind on a Release build. Instruction counts stay the same
# from run to run on a busy machine, where wall times do not, so a change that makes the race frame or the
# start dearer shows here on the commit that makes it.
#
#   scripts/perf_guard.sh            builds build/perf (Release), counts, and fails when a count has grown by
#                                    more than 10 % over the kept one; prints both figures either way
#   scripts/perf_guard.sh --update   counts and writes the figures to bench/instruction_counts.txt: commit
#                                    that file on its own, saying why the figures moved
#
# The race:  racing --headless --autoplay --track 0 --seed 4 --frames 1800 (30 s of racing at 60 frames a
#            second), the instructions inside the world's frames (the start's own work is the other figure);
#            the autoplay driver's share is printed beside it, since a player's race does not pay it.
# The start: racing --headless --track 0 --seed 4 --frames 1, the whole process, no data folder given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kept="$root/bench/instruction_counts.txt"
build="$root/build/perf"
update=0
[ "${1:-}" = "--update" ] && update=1
command -v valgrind > /dev/null || { echo "perf_guard: valgrind is missing (scripts/deps.sh installs it)" >&2; exit 1; }

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRACING_TESTS=OFF -DRACING_WINDOW=OFF > /dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target racing > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
race_frames=1800

# count NAME [callgrind options --] racing options: prints the instructions that callgrind collected.
count() {
  local name=$1
  shift
  local opts=()
  while [ "$1" != "--" ]; do opts+=("$1"); shift; done
  shift
  (cd "$work" && valgrind --tool=callgrind "${opts[@]}" --callgrind-out-file="$work/$name.cg" \
    "$build/racing" "$@" > "$work/$name.out" 2> "$work/$name.err") || {
    cat "$work/$name.err" >&2
    echo "perf_guard: the $name run failed" >&2
    exit 1
  }
  grep -o 'Collected : [0-9]*' "$work/$name.err" | grep -o '[0-9]*$'
}

race=$(count race --collect-atstart=no '--toggle-collect=engine::World::Frame(float)' -- \
  --headless --autoplay --track 0 --seed 4 --frames "$race_frames")
start=$(count start -- --headless --track 0 --seed 4 --frames 1)
autoplay=$(callgrind_annotate --inclusive=yes "$work/race.cg" 2> /dev/null |
  awk '/Racing::AutoplayDriver::Update\(\)/ { gsub(",", "", $1); print $1; exit }')
autoplay=${autoplay:-0}
echo "race:  $race instructions in $race_frames frames ($((race / race_frames)) a frame;" \
  "$(((race - autoplay) / race_frames)) without the autoplay driver)"
echo "start: $start instructions"

if [ "$update" -eq 1 ]; then
  cat > "$kept" << EOF
# Instruction counts that scripts/perf_guard.sh holds the game to (callgrind, Release build; see that
# script for the runs). A count more than 10 % above its figure here fails the test command. Rewrite this
# file with scripts/perf_guard.sh --update, in a commit of its own that says why the figures moved.
race $race
start $start
EOF
  echo "perf_guard: wrote $kept"
  exit 0
fi

[ -f "$kept" ] || { echo "perf_guard: $kept is missing: make it with scripts/perf_guard.sh --update" >&2; exit 1; }
status=0
for name in race start; do
  want=$(awk -v n="$name" '$1 == n { print $2 }' "$kept")
  got=${!name}
  [ -n "$want" ] || { echo "perf_guard: $kept has no '$name' figure" >&2; exit 1; }
  pct=$(awk -v g="$got" -v w="$want" 'BEGIN { printf "%+.1f", (g - w) * 100 / w }')
  if [ "$got" -gt $((want + want / 10)) ]; then
    echo "FAIL $name: $got instructions, kept figure $want ($pct %, more than 10 % above)"
    status=1
  else
    echo "ok   $name: $got instructions, kept figure $want ($pct %)"
    if [ "$got" -lt $((want - want / 10)) ]; then
      echo "     $name is more than 10 % below its figure: lower it with scripts/perf_guard.sh --update"
    fi
  fi
done
exit "$status"
