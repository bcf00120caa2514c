#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and tools need, if any are missing.
set -euo pipefail
pkgs=(cmake g++ make pkg-config clang clang-format clang-tidy libclang-rt-14-dev
      libglm-dev nlohmann-json3-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
      libsdl2-dev libsdl2-mixer-dev libglew-dev libstb-dev
      xvfb xauth libgl1-mesa-dri mesa-utils xdotool x11-apps python3 fonts-dejavu-core valgrind strace)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp)
  # The package tool's own output goes to a log, shown only when the install fails.
  "${sudo_cmd[@]}" apt-get update -qq > "$log" 2>&1 || true
  if ! "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >> "$log" 2>&1; then
    cat "$log" >&2
    echo "deps.sh: installing the packages failed (above)" >&2
    exit 1
  fi
  rm -f "$log"
fi
