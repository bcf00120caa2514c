#!/usr/bin/env bash
# Builds the browser version into build/web (index.html and its files): the game data comes from a desktop
# build's data target (build/web-data), the code from Emscripten.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/deps_web.sh" "$@"
jobs=$(nproc)
cmake -S "$root" -B "$root/build/web-data" -DCMAKE_BUILD_TYPE=Release -DRACING_TESTS=OFF -DRACING_WINDOW=OFF > /dev/null
cmake --build "$root/build/web-data" -j"$jobs" --target racing_data > /dev/null
export NODE_PATH=/usr/share/nodejs  # emscripten's JavaScript tools find their modules there
emcmake cmake -S "$root/src/platform/web" -B "$root/build/web" -DCMAKE_BUILD_TYPE=Release \
  -DRACING_DATA_DIR="$root/build/web-data/data" > /dev/null
# Emscripten warns that threads and a growing heap share memory slowly; the game's threads only read ads.
status=0
cmake --build "$root/build/web" -j"$jobs" > "$root/build/web/build.log" 2>&1 || status=$?
grep -v -e 'pthreads-mem-growth' "$root/build/web/build.log" | grep -e 'error' -e 'warning' || true
[ "$status" -eq 0 ] || { echo "build_web.sh: the browser build failed (build/web/build.log)" >&2; exit 1; }
emcmake cmake -S "$root/src/platform/web" -B "$root/build/web-single" -DCMAKE_BUILD_TYPE=Release \
  -DRACING_DATA_DIR="$root/build/web-data/data" -DRACING_WEB_THREADS=OFF > /dev/null
status=0
cmake --build "$root/build/web-single" -j"$jobs" > "$root/build/web-single/build.log" 2>&1 || status=$?
grep -e 'error' -e 'warning' "$root/build/web-single/build.log" || true
[ "$status" -eq 0 ] || { echo "build_web.sh: the browser build without threads failed (build/web-single/build.log)" >&2; exit 1; }
rm -rf "$root/build/web/embed.new"
mkdir -p "$root/build/web/embed.new"
cp "$root"/build/web-single/{index.html,index.js,index.wasm,index.data,sw.js,manifest.webmanifest,icon-192.png,icon-512.png} \
  "$root/build/web/embed.new/"
cp -r "$root/build/web-single/late" "$root/build/web/embed.new/late"
rm -rf "$root/build/web/embed"
mv "$root/build/web/embed.new" "$root/build/web/embed"
