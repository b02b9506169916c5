#!/usr/bin/env bash
# clang-tidy (.clang-tidy: the bugprone and performance checks) over the game's
# and tools' C++ files changed since BASE, warnings as errors. A changed header
# is checked through the .cpp file of the same name.
#
#   scripts/tidy-changed.sh [BASE]
#
# BASE defaults to $TIDY_BASE, else to the newest commit on main's line made
# at least four hours before HEAD: a session's work and the last landed state
# before it, whatever the clock says when CI runs. clang-tidy reads the compile
# commands of build-tidy/, set up here (not built): each file on its own, with no
# precompiled header, as clang-tidy needs them (the builds' unity units and GCC's
# precompiled headers are no use to it).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-tidy >/dev/null || { echo "tidy-changed: clang-tidy is missing (scripts/install-deps.sh)"; exit 1; }
setup_log=$(mktemp)
cmake -S . -B build-tidy -G Ninja -DSPRINKLE_FAST_BUILD=OFF -DSPRINKLE_TESTS=OFF -DSPRINKLE_BENCH=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$setup_log" 2>&1 ||
  { cat "$setup_log"; rm -f "$setup_log"; echo "tidy-changed: the compile commands could not be set up"; exit 1; }
rm -f "$setup_log"

base="${1:-${TIDY_BASE:-}}"
if [ -z "$base" ]; then
  head_time=$(git log -1 --format=%ct HEAD)
  base=$(git rev-list --first-parent -n1 --before="$((head_time - 4 * 3600))" HEAD || true)
fi
if [ -n "$base" ]; then
  mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" HEAD -- src engine tools)
  range="since $(git rev-parse --short "$base")"
else
  mapfile -t changed < <(git ls-files src engine tools)
  range="(the whole history is younger than four hours: every file)"
fi

declare -A seen=()
files=()
for f in "${changed[@]}"; do
  case "$f" in
    *.cpp) cpp="$f" ;;
    *.h) cpp="${f%.h}.cpp" ;;
    *) continue ;;
  esac
  [ -f "$cpp" ] || continue
  # Only what this build compiles (the Android-only files are not in it).
  grep -q "\"file\": \"$PWD/$cpp\"" build-tidy/compile_commands.json || continue
  [ -n "${seen[$cpp]:-}" ] && continue
  seen[$cpp]=1
  files+=("$PWD/$cpp")
done
if [ "${#files[@]}" -eq 0 ]; then
  echo "tidy-changed: no C++ file of src/, engine/ or tools/ changed $range"
  exit 0
fi
echo "tidy-changed: ${#files[@]} file(s) changed $range"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! printf '%s\0' "${files[@]}" |
    xargs -0 -n 4 -P "$(nproc)" clang-tidy -p build-tidy --quiet --warnings-as-errors='*' >"$log" 2>&1; then
  grep -E "(warning|error):" "$log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u
  echo "tidy-changed: clang-tidy found the problems above (fix them, or NOLINT(check) with the reason)"
  exit 1
fi
echo "tidy-changed: clean"
