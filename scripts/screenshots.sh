#!/usr/bin/env bash
# Headless screenshots of the game's frame: the consent panel, the splash, the
# menu (plain, with the cake choice open, with the exit question open, with the
# grown-ups' gate asking), the
# loading scene at 1 s and 3 s, the kitchens and the finishing scenes; each at
# a phone's, a tall phone's, a tablet's and three desktop windows' sizes, into
# OUTDIR/WxH/NAME.png.
#
#   scripts/screenshots.sh OUTDIR
#
# Builds into build/ first; set SPRINKLE_BIN to use another executable instead,
# and SIZES to choose the sizes (default "720x1280 1080x2400 1536x2048", the
# phones and the tablet, and "1200x800 1920x1080 800x1280", desktop windows).
# LANGS="de ru" (or LANGS=all) takes them in those languages instead of English,
# into OUTDIR/LANG/WxH/NAME.png. ADS=test shows the desktop test ads (the banner
# at the top, from 1.5 s of each run); the shots asked for before then wait for it.
# SDL_RENDER_DRIVER=opengles2 takes them under SDL's OpenGL ES 2 renderer (a
# phone's) instead of OpenGL; bench/compare_pictures.py compares two sets.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$#" -ne 1 ]; then
  echo "usage: scripts/screenshots.sh OUTDIR" >&2
  exit 2
fi
out=$1
mkdir -p "$out"
if [ -z "${SPRINKLE_BIN:-}" ]; then
  scripts/build.sh >/dev/null
  bin=build/sprinkle
else
  bin=$SPRINKLE_BIN
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/fresh" "$work/returning"
echo '{"Accepted": 1}' > "$work/returning/settings.json"
printf 'wait 0.5\ntap PlayBtn\n' > "$work/selection.play"
printf 'wait 0.5\nback\n' > "$work/exit.play"
printf 'wait 0.5\ntap RateBtn\n' > "$work/gate.play"

ads=()
earliest=0
if [ "${ADS:-}" = test ]; then ads=(--ads test --ads-load-seconds 0); earliest=1.6; fi

# shot NAME AT ARGS...: the frame at game time AT of a headless run with ARGS.
shot() {
  local name=$1 at=$2
  shift 2
  at=$(awk -v a="$at" -v e="$earliest" 'BEGIN { print (a < e ? e : a) }')
  "$bin" --headless --seed 1 --size "$size" "${lang[@]}" "${ads[@]}" "$@" --screenshot "$dir/$size/$name.png" --at "$at" \
    >"$work/$name.log" 2>&1 || {
    echo "screenshot $dir/$size/$name failed:" >&2
    cat "$work/$name.log" >&2
    exit 1
  }
  echo "$dir/$size/$name.png"
}

langs=${LANGS:-}
if [ "$langs" = all ]; then langs="en es fr de pt-BR ru"; fi
for l in ${langs:-default}; do
  if [ "$l" = default ]; then lang=(); dir=$out; else lang=(--lang "$l"); dir=$out/$l; fi
  for size in ${SIZES:-720x1280 1080x2400 1536x2048 1200x800 1920x1080 800x1280}; do
    mkdir -p "$dir/$size"
    shot consent 1 --data-dir "$work/fresh"
    shot splash 3 --data-dir "$work/returning"
    shot menu 1.5 --data-dir "$work/returning" --scene 0.Home
    shot menu_selection 1.5 --data-dir "$work/returning" --scene 0.Home --play "$work/selection.play"
    shot menu_exit 1.5 --data-dir "$work/returning" --scene 0.Home --play "$work/exit.play"
    shot menu_gate 1.5 --data-dir "$work/returning" --scene 0.Home --play "$work/gate.play"
    shot loading_1s 1 --data-dir "$work/returning" --scene 1.LoadingScene
    # with the test ads, the interstitial covers the loading scene from 2 s on
    [ "${ADS:-}" = test ] || shot loading_3s 3 --data-dir "$work/returning" --scene 1.LoadingScene
    shot bed_cake 1.5 --data-dir "$work/returning" --scene 2.BedCake
    shot bed_cake_finish 1.5 --data-dir "$work/returning" --scene 3.BedCakeFinish
    shot sponge_cake 1.5 --data-dir "$work/returning" --scene 4.SpongeCake
    shot sponge_cake_finish 1.5 --data-dir "$work/returning" --scene 5.SpongeCakeFinish
  done
done
