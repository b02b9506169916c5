#!/usr/bin/env bash
# Serves the sample house-ad feed (assets/feed/) on 127.0.0.1 with Python's
# standard http.server, where the game looks for it by default
# (mainPlistUrl in assets/config/app.json): http://127.0.0.1:8642/main.plist
#
#   scripts/serve-feed.sh              serve assets/feed/ on port 8642
#   scripts/serve-feed.sh 9000         another port: the documents are served
#                                      from a copy whose addresses name it; run
#                                      the game with --feed http://127.0.0.1:9000/main.plist
#   scripts/serve-feed.sh 9000 DIR     serve another feed folder (its documents'
#                                      addresses must name http://127.0.0.1:8642/)
#
# Only this machine can reach it. Stop it with Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8642}"
dir="${2:-assets/feed}"
if ! [[ "$port" =~ ^[0-9]+$ ]] || (( port < 1024 || port > 65535 )); then
  echo "serve-feed: the port must be a number from 1024 to 65535, not '$port'" >&2
  exit 2
fi
if [[ ! -f "$dir/main.plist" ]]; then
  echo "serve-feed: $dir has no main.plist (make the sample with tools/feed/make_sample_feed.py)" >&2
  exit 2
fi
copy=""
server=""
# Stopping this script stops the server and removes the copy. A second signal
# while that runs (the server and the script stopped together) must not cut it short.
cleanup() {
  trap '' INT TERM
  # The script ends only once its server is gone, so the port is free again.
  if [[ -n "$server" ]]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  if [[ -n "$copy" ]]; then rm -rf "$copy"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
if [[ "$port" != 8642 ]]; then
  copy="$(mktemp -d "${TMPDIR:-/tmp}/sprinkle-feed-XXXXXX")"
  cp -R "$dir/." "$copy/"
  for doc in "$copy"/*.plist; do
    sed -i "s#http://127.0.0.1:8642/#http://127.0.0.1:$port/#g" "$doc"
  done
  dir="$copy"
fi
echo "serve-feed: http://127.0.0.1:$port/main.plist (from $dir)"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir" &
server=$!
wait "$server"
