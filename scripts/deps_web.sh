#!/usr/bin/env bash
# Installs the Debian packages the browser build and its test need, if any are missing: Emscripten (which
# works offline from its prebuilt cache), Chromium for the test, Node and npm for its driver, the Ogg encoder
# for the page's music, and fontTools to cut the interface font down to the glyphs the page draws. The test's
# one npm package (playwright-core) goes to tests/web/node_modules.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pkgs=(emscripten chromium nodejs vorbis-tools python3 python3-fonttools fonts-dejavu-core)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Debian's nodejs comes without npm; other builds of nodejs bring their own.
command -v npm > /dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq || true
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
if [ "${1:-}" = "--test" ] && [ ! -d "$root/tests/web/node_modules/playwright-core" ]; then
  (cd "$root/tests/web" && npm install --no-audit --no-fund --silent)
fi
