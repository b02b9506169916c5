#!/usr/bin/env bash
# Configures and builds into build/ (or build-sanitize/ with --sanitize, or
# build-tsan/ with --tsan: ThreadSanitizer, the test program only). With --game:
# into build/, the game alone (its sounds and assets too), none of the tests,
# benchmarks or tools, which a player need not wait for.
# Compiles through ccache, so a rebuild or a second clone on the same machine
# reuses what was compiled before; paths are hashed relative to the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=()
target=()
case "${1:-}" in
  --game)
    target=(--target sprinkle) ;;
  --sanitize)
    dir=build-sanitize
    flags=(-DSPRINKLE_SANITIZE=ON -DSPRINKLE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  --tsan)
    dir=build-tsan
    # Line tables (-g1) are all ThreadSanitizer's reports need, and quicker to make.
    flags=(-DSPRINKLE_TSAN=ON -DSPRINKLE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
           "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
    target=(--target sprinkle_tests) ;;
esac
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# CI leaves no warning: there each one fails the build.
if [ "${CI:-}" = true ]; then flags+=(-DSPRINKLE_WERROR=ON); fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${target[@]}"
