# shellcheck shell=sh
# What the scripts that take pictures of a scripted run share. A script sources
# it after `set -eu`, with its own arguments OUTDIR [BUILD_DIR] still in place:
#   . "$(dirname "$0")/lib/scripted_shots.sh"
# It reads them (both relative to the checkout), goes to the checkout's root
# and gives:
#   sizes                          SIZES, or a phone's, a tall phone's and a tablet's
#   shot SIZE NAME SECONDS ARGS... the frame at game time SECONDS of a headless run
#                                  of the game with ARGS at SIZE, into
#                                  OUTDIR/SIZE/NAME.png, whose path it prints; a run
#                                  that fails stops the script and shows its output
#   shots_at SIZE "NAME:SECONDS ..." ARGS...  those pictures at SIZE
#   shots "NAME:SECONDS ..." ARGS...          those pictures at every size
# ADS=test takes them with the desktop test ads (the banner shows from 1.5 s on).
# SDL_RENDER_DRIVER=opengles2 takes them under SDL's OpenGL ES 2 renderer.

out=${1:?usage: $0 OUTDIR [BUILD_DIR]}
build=${2:-build}
cd "$(dirname "$0")/.." || exit
sizes=${SIZES:-720x1280 1080x2400 1536x2048 1200x800 1920x1080 800x1280}
ads=
if [ "${ADS:-}" = test ]; then ads="--ads test --ads-load-seconds 0"; fi
shot_log=$(mktemp)
trap 'rm -f "$shot_log"' EXIT

shot() {
    shot_size=$1 shot_name=$2 shot_at=$3
    shift 3
    mkdir -p "$out/$shot_size"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/sprinkle" --headless $ads "$@" --size "$shot_size" \
        --screenshot "$out/$shot_size/$shot_name.png" --at "$shot_at" >"$shot_log" 2>&1 || {
        echo "screenshot $shot_size/$shot_name failed:" >&2
        cat "$shot_log" >&2
        exit 1
    }
    echo "$out/$shot_size/$shot_name.png"
}

shots_at() {
    shots_size=$1 shots_list=$2
    shift 2
    for each in $shots_list; do
        shot "$shots_size" "${each%%:*}" "${each#*:}" "$@"
    done
}

shots() {
    shots_list=$1
    shift
    for size in $sizes; do
        shots_at "$size" "$shots_list" "$@"
    done
}
