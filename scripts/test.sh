#!/usr/bin/env bash
# Builds and runs every test: style check, unit and integration tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the instruction counts of a race and of the start (scripts/perf_guard.sh),
# a kill -9 check of the store, a short run of every fuzzer over its seed corpus,
# and the browser build played in headless Chromium.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)

echo "== style"
mapfile -t sources < <(cd "$root" && git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests tools bench fuzz -name '*.cpp' -o -name '*.h')
(cd "$root" && clang-format --dry-run -Werror "${sources[@]}")

echo "== tests (ASan + UBSan)"
cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=Debug -DRACING_SANITIZE=ON > /dev/null
cmake --build "$root/build/test" -j"$jobs"
# The leak check's thread tracer can read a software OpenGL driver's dynamic thread-local blocks at the exit
# of a window test while they are half made, and crash (depending on the program's layout alone); leaving
# __tls_get_addr unintercepted keeps it off them.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Window tests open a real window on a virtual X display with software OpenGL.
run=()
command -v xvfb-run > /dev/null && run=(xvfb-run -a -s '-screen 0 1280x720x24')
(cd "$root/build/test" && "${run[@]}" ctest --output-on-failure -j"$jobs")

echo "== clang-tidy (the .cpp files changed since main's merge base, or in main's last commits)"
JOBS=$jobs "$root/scripts/tidy.sh"

echo "== instruction counts (Release: a seeded race and the start against bench/instruction_counts.txt)"
"$root/scripts/perf_guard.sh"

echo "== crash safety (50 kill -9 during progress writes)"
"$root/scripts/crash_safety.sh" 50 "$root/build/test/progress_writer"
echo "== crash safety of the kept runs (50 kill -9 during record writes)"
"$root/scripts/crash_safety_records.sh" 50 "$root/build/test/record_writer"

echo "== fuzzers"
if [ -n "$(ls "$root"/fuzz/*.cpp 2>/dev/null)" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRACING_FUZZ=ON -DRACING_TESTS=OFF -DRACING_WINDOW=OFF > /dev/null
  cmake --build "$root/build/fuzz" -j"$jobs"
  for src in "$root"/fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    corpus=$(mktemp -d)
    cp -r "$root/fuzz/corpus/$name/." "$corpus/" 2>/dev/null || true
    echo "-- $name"
    "$root/build/fuzz/$name" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=1 "$corpus" 2>&1 | tail -n 3
    rm -rf "$corpus"
  done
fi
echo "== browser (the browser build, played in headless Chromium)"
"$root/scripts/build_web.sh" --test
set +e
node "$root/tests/web/browser_test.mjs" "$root/build/web"
status=$?
set -e
if [ "$status" -eq 77 ]; then
  echo "browser test skipped: Chromium cannot start on this machine (see above)"
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi
echo "== all tests passed"
