#!/usr/bin/env bash
# Builds the game (Release) and runs it. Arguments go to the game, e.g. --headless --track 1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DRACING_TESTS=OFF > /dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target racing
exec "$root/build/release/racing" "$@"
