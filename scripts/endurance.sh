#!/usr/bin/env bash
# Endurance outside the test command: 5,000 autoplay races back to back in one process (a Release build of
# the tests, without the sanitizers), printing the resident memory and the object counts at the first race
# and every thousandth, and failing if a race does not end, leaves objects behind, or the memory grows after
# the first thousand races.
#
#   scripts/endurance.sh [RACES]      # default 5000; about a minute per thousand races on one core
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
races=${1:-5000}
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/endurance" -DCMAKE_BUILD_TYPE=Release -DRACING_TESTS=ON > /dev/null
cmake --build "$root/build/endurance" -j"$(nproc)" --target racing_tests
SOAK_RACES=$races "$root/build/endurance/racing_tests" --gtest_filter='Soak.*'
