#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and runs the game. Extra arguments go
# to the game (see the README for the command line).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ "$#" -eq 0 ]; then
  set -- --headless --scene assets/scenes/demo.json --play assets/play/demo.play --seconds 6
fi
exec build/sprinkle "$@"
