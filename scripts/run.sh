#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and runs the game in a window from its
# first scene (the splash). Extra arguments go to the game instead (see the README
# for the command line), e.g. `scripts/run.sh --scene 8.Demo` for the demo kitchen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/sprinkle "$@"
