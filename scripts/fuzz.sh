#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and runs each for a bounded time.
#
#   scripts/fuzz.sh                      every target, 20 s each
#   scripts/fuzz.sh --seconds 600 scene  one target for ten minutes
#   scripts/fuzz.sh --jobs 4 ...         run four targets at a time
#   scripts/fuzz.sh --list               the targets
#
# Not part of the default build: it builds in build-fuzz/ (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer, libFuzzer's coverage). Each target starts from a seed
# corpus made of the game's own data (assets/, tests/) and fuzz/seeds/, and keeps what
# it learns in build-fuzz/corpus/TARGET for the next run. A crash, a leak, a hang over
# the time limit or an input that runs out of memory is saved in build-fuzz/findings/
# and fails the script; reproduce one with `build-fuzz/fuzz/fuzz_TARGET FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

targets_all=(scene scene_run build_table clip controller settings play_script wav picture command_line feed hex_color strings)
seconds=20
jobs=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --list) printf '%s\n' "${targets_all[@]}"; exit 0 ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ "${#targets[@]}" -gt 0 ] || targets=("${targets_all[@]}")
for t in "${targets[@]}"; do
  [[ " ${targets_all[*]} " == *" $t "* ]] || { echo "fuzz.sh: no target '$t' (see --list)" >&2; exit 2; }
done

scripts/install-deps.sh --fuzz

dir=build-fuzz
launcher=()
if command -v ccache >/dev/null; then
  # Paths hashed relative to the checkout, as in build.sh: another clone reuses the cache.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
werror=()
if [ "${CI:-}" = true ]; then werror=(-DSPRINKLE_WERROR=ON); fi  # CI leaves no warning
if [ ! -f "$dir/build.ninja" ]; then
  # Line tables are all a sanitizer's report needs (file, line, inlined frames);
  # full debug information made each file a sixth slower to compile.
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
    -DSPRINKLE_FUZZ=ON -DSPRINKLE_BENCH=OFF "${launcher[@]}" "${werror[@]}" >/dev/null
fi
cmake --build "$dir" --target fuzz_targets -- -j "$(nproc)"

# Seeds: the game's own files of each kind, and the hand-made ones in fuzz/seeds/.
seeds="$dir/seeds"
rm -rf "$seeds"
seed() {  # seed TARGET FILE...
  local t="$1"; shift
  mkdir -p "$seeds/$t"
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$seeds/$t/$(echo "$f" | tr '/' '_')"; done
  return 0
}
shopt -s nullglob globstar
seed scene assets/scenes/*.json assets/scenes/shared/*.json tests/scenes/**/*.json
seed scene_run assets/scenes/*.json tests/scenes/**/*.json
seed build_table $(find assets tests -name build.json)
seed clip $(ls assets/clips/*.json tests/anim/*.json | grep -v '\.controller\.json$')
seed controller assets/clips/*.controller.json tests/anim/*.controller.json
seed settings
seed play_script assets/play/*.play tests/play/*.play
# Downloaded pictures arrive as PNG or JPEG; the game's own art is made into pages at build time.
seed picture $(find assets/feed tests -name '*.png' -size -64k) $(find assets/feed tests -name '*.jpg' -size -64k)
seed command_line
seed feed assets/feed/*.plist
seed hex_color
# The strings target reads an English table, a NUL and a German one.
mkdir -p "$seeds/strings"
{ cat assets/strings/en.json; printf '\0'; cat assets/strings/de.json; } > "$seeds/strings/en_de"
{ cat assets/strings/en.json; printf '\0'; cat assets/strings/ru.json; } > "$seeds/strings/en_ru"
for c in $(grep -ho '#[0-9A-Fa-f]\{6,8\}' assets/feed/*.plist | sort -u); do printf '%s' "$c" > "$seeds/hex_color/feed_$c"; done
seed wav
for t in "${targets_all[@]}"; do
  [ -d "fuzz/seeds/$t" ] && cp fuzz/seeds/"$t"/* "$seeds/$t/"
done
cp fuzz/seeds/scene/* "$seeds/scene_run/"
# Small sounds of each format the game plays (the game's own are long).
python3 - "$seeds/wav" <<'EOF'
import struct, sys
def wav(name, tag, channels, rate, bits, frames, extra=b""):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits)
    data = bytes((i * 37) & 0xFF for i in range(frames * block))
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + extra + b"data" + struct.pack("<I", len(data)) + data
    open(f"{sys.argv[1]}/{name}.wav", "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)
wav("mono8", 1, 1, 8000, 8, 40)
wav("stereo16", 1, 2, 44100, 16, 64)
wav("float32", 3, 1, 48000, 32, 16)
wav("pcm24_list", 1, 2, 22050, 24, 16, extra=b"LIST" + struct.pack("<I", 4) + b"INFO")
EOF

# What every target may take: the largest of our files of its kind, and a little more.
max_len() {
  case "$1" in
    scene|scene_run) echo 131072 ;;
    picture) echo 65536 ;;
    clip|controller|play_script|settings|wav|build_table) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

mkdir -p "$dir/corpus" "$dir/findings" "$dir/logs"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {  # run_one TARGET: fuzzes it, prints one summary line, fails on a finding
  local t="$1" log="$dir/logs/$1.log" rc=0
  mkdir -p "$dir/corpus/$t"
  local asan="$ASAN_OPTIONS"
  # The picture decoders are Debian's, built without frame pointers: full stacks are
  # needed to tell their own leaks (fuzz/lsan.supp) from ours.
  [ "$t" = picture ] && asan="$asan:fast_unwind_on_malloc=0"
  # SDL sizes its resampler from the header's sample rate; an absurd rate overflows
  # the size, and glibc's calloc answers NULL, which SDL reports as an error (the
  # sound is refused). AddressSanitizer would abort there instead.
  [ "$t" = wav ] && asan="$asan:allocator_may_return_null=1"
  # -timeout: one input taking longer is a hang; -rss_limit_mb: one eating more is a finding.
  ASAN_OPTIONS="$asan" LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp" "$dir/fuzz/fuzz_$t" "$dir/corpus/$t" "$seeds/$t" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len="$(max_len "$t")" -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$t-" >"$log" 2>&1 || rc=$?
  local runs cov
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  if [ "$rc" -eq 0 ]; then
    printf 'fuzz %-13s %9s executions in %ss, coverage %s: nothing found\n' "$t" "${runs:-?}" "$seconds" "${cov:-?}"
  else
    printf 'fuzz %-13s FOUND a fault after %s executions (log: %s)\n' "$t" "${runs:-?}" "$log"
    grep -E '^==[0-9]+==ERROR|runtime error|^SUMMARY|Test unit written to' "$log" | head -5 | sed 's/^/    /'
  fi
  return "$rc"
}

failed=0
pids=()
names=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  if [ "${#pids[@]}" -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=$((failed + 1))
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=$((failed + 1)); done

if [ "$failed" -eq 0 ]; then
  echo "fuzz: all ${#targets[@]} targets ran clean for ${seconds}s each"
else
  echo "fuzz: $failed of ${#targets[@]} targets found a fault (inputs in $dir/findings/)"
  exit 1
fi
