#!/usr/bin/env bash
# Builds the game (Release) and runs it. Arguments go to the game, e.g. --headless --track 1; or --web.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# --web [PORT]: builds the browser version and serves it on 127.0.0.1 (the address is printed).
if [ "${1:-}" = "--web" ]; then
  "$root/scripts/build_web.sh"
  exec python3 "$root/scripts/serve_web.py" "$root/build/web" "${2:-8080}"
fi
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DRACING_TESTS=OFF > /dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target racing
exec "$root/build/release/racing" "$@"
