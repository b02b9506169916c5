#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and runs every test.
# With --sanitize: the same under AddressSanitizer and UndefinedBehaviorSanitizer;
# with --tsan: under ThreadSanitizer (give -R to pick the tests that use threads).
# Any further arguments go to ctest (e.g. -R Tween to run some tests only).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
build_args=()
case "${1:-}" in
  --sanitize) dir=build-sanitize; build_args=(--sanitize); shift ;;
  --tsan) dir=build-tsan; build_args=(--tsan); shift ;;
esac
scripts/install-deps.sh
scripts/build.sh "${build_args[@]}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300 "$@"
