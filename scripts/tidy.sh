#!/usr/bin/env bash
# clang-tidy with the checks in .clang-tidy (each a fault, not a matter of style), over the .cpp files that
# differ from main's merge base, against build/test's compile commands (scripts/test.sh builds it first).
#
#   scripts/tidy.sh          the files changed on this branch (committed or not) and new ones; on main
#                            itself (a clean clone, as CI runs), those of its last TIDY_DEPTH (15) commits
#   scripts/tidy.sh --all    every .cpp file the build compiles
#
# Files the desktop build does not compile (the browser's) have no compile commands and are left out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TIDY_BUILD:-$root/build/test}
db="$build/compile_commands.json"
[ -f "$db" ] || { echo "tidy.sh: $db is missing: configure build/test first" >&2; exit 1; }
command -v clang-tidy > /dev/null || { echo "tidy.sh: clang-tidy is missing (scripts/deps.sh installs it)" >&2; exit 1; }
cd "$root"
if [ "${1:-}" = "--all" ]; then
  mapfile -t candidates < <(git ls-files '*.cpp')
else
  base=$(git merge-base HEAD main 2>/dev/null || git rev-list --max-parents=0 HEAD | tail -n 1)
  if [ "$base" = "$(git rev-parse HEAD)" ]; then
    base=$(git rev-list --first-parent --max-count="$((${TIDY_DEPTH:-15} + 1))" HEAD | tail -n 1)
  fi
  mapfile -t candidates < <({ git diff --name-only --diff-filter=d "$base" -- '*.cpp'
                              git ls-files --others --exclude-standard -- '*.cpp'; } | sort -u)
fi
files=()
for f in "${candidates[@]}"; do
  grep -qF "\"file\": \"$root/$f\"" "$db" && files+=("$f")
done
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy.sh: no changed .cpp file to check"
  exit 0
fi
echo "tidy.sh: ${#files[@]} files"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
# GCC's own warning options in the compile commands are unknown to clang.
printf '%s\n' "${files[@]}" |
  xargs -P"${JOBS:-2}" -n4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option > "$out" 2>&1 ||
  status=$?
grep -v -e '^[0-9]* warnings\? generated' -e '^Suppressed [0-9]* warnings' -e 'Use -header-filter' "$out" || true
[ "$status" -eq 0 ] || { echo "tidy.sh: clang-tidy found faults (above)" >&2; exit 1; }
