#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a bounded
# number of inputs, several at once. Exits non-zero when a target fails to
# build or finds a crash.
# New inputs go to build-fuzz/<target>.corpus/ (seeded from fuzz/seeds/<target>/).
# Crash inputs are kept in build-fuzz/<target>.crashes/ for replay:
#   build-fuzz/CsvFuzz.bin build-fuzz/CsvFuzz.crashes/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
OUT="$ROOT/build-fuzz"

# The targets, one a line: the name of fuzz/<name>.cpp and its seed folder
# fuzz/seeds/<name>/, how many inputs a run tries, the longest input it makes
# (-max_len) and the kind of deeply nested seed it starts from besides its
# seed folder (xml, json or none). The counts are chosen so that every target
# ends well within its minute with six others running on a loaded 8-core
# machine (the slow ones build a widget tree or a game, or write a file, for
# every input), and the whole stage within a few minutes. Readers of XML and
# JSON take inputs of up to 1 MiB, long enough to nest past any stack; the
# nested seeds (some hundred thousand levels) start them there.
TARGETS=(
  "CsvFuzz 20000 262144 none"
  "XmlFuzz 25000 1048576 xml"
  "SlotFuzz 5000 1048576 xml"
  "PlanetFilesFuzz 6000 1048576 xml"
  "Utf8Fuzz 10000 262144 none"
  "TextMarkupFuzz 3000 262144 none"
  "AtlasDescriptionFuzz 40000 1048576 xml"
  "SkeletonJsonFuzz 15000 1048576 json"
  "SkeletonAtlasFuzz 20000 262144 none"
  "ParticleFileFuzz 10000 1048576 xml"
  "LocalizationFuzz 3000 1048576 xml"
  "SettingsFuzz 400 262144 none"
  "RegistryFuzz 1500 262144 none"
  "SaveArchiveFuzz 25000 1048576 none"
  "GameSaveFuzz 5000 1048576 xml"
  "LayoutFuzz 800 1048576 xml"
  "FrameAnimationFuzz 10000 1048576 xml"
  "CloudEntityFuzz 20000 1048576 xml"
  "PurchasesFuzz 20000 1048576 xml"
  "StatisticsQueueFuzz 20000 1048576 xml"
  "PromoAnswerFuzz 15000 1048576 json"
  "PromoFilesFuzz 10000 1048576 json"
)

# Writes the deeply nested seed of a kind into a folder: an XML element and a
# JSON array nested 120,000 levels deep, and an object nest half as deep.
write_deep_seed() {
  local kind="$1" folder="$2"
  mkdir -p "$folder"
  case "$kind" in
    xml)
      python3 -c 'import sys; n=120000; sys.stdout.write("<r>" + "<a>"*n + "</a>"*n + "</r>")' >"$folder/deep.xml" ;;
    json)
      python3 -c 'import sys; n=120000; sys.stdout.write("["*n + "]"*n)' >"$folder/deep_array.json"
      python3 -c 'import sys; n=60000; sys.stdout.write("{\"a\":"*n + "1" + "}"*n)' >"$folder/deep_object.json" ;;
  esac
}

# A fixed seed and number of runs make a run repeatable, so the test command
# passes or fails the same way each time; the time is only an upper bound.
# The deep seeds take a few seconds an input under the sanitizers, several
# times that on a loaded two-core machine, and libFuzzer times an input on
# the wall clock: only an input that takes half a target's minute counts as
# a hang.
# Set FUZZ_SEED and FUZZ_RUNS (the same count for every target) to explore
# further by hand, FUZZ_JOBS for how many targets run at once.
SECONDS_PER_TARGET="${FUZZ_SECONDS:-60}"
FUZZ_SEED="${FUZZ_SEED:-1}"
FUZZ_JOBS="${FUZZ_JOBS:-$(nproc)}"
CXX="${FUZZ_CXX:-clang++}"
COMPILER=("$CXX")
if command -v ccache >/dev/null 2>&1; then COMPILER=(ccache "$CXX"); fi
# Line tables are enough for the stack of a crash and compile much faster
# than full debugging information.
FLAGS=(-std=c++17 -gline-tables-only -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -fno-sanitize=vptr -I"$ROOT/src" -I"$ROOT/fuzz" -I"$ROOT/tests"
       -DPK_DATA_DIR="\"$ROOT/data\"" -DPK_TESTS_DIR="\"$ROOT/tests\"")
read -r -a INCLUDE_FLAGS <<<"$(pkg-config --cflags tinyxml minizip freetype2)"
read -r -a LINK_FLAGS <<<"$(pkg-config --libs tinyxml minizip freetype2 zlib glew gl glu egl openal vorbisfile sndfile)"
LINK_FLAGS+=(-lglut -lfreeimage -lPocoNetSSL -lPocoNet -lPocoCrypto -lPocoFoundation -levent -levent_pthreads -lcrypto -lpthread -ldl)

# The code under test and what it calls, kept in an archive so that only the
# objects a target needs are linked into it: whole folders, then single files
# of the folders above them, one a line.
SOURCE_FOLDERS=(
  src/utils
  src/utils/json
  src/core
  src/kit
  src/media
  src/skeleton
  src/game
  src/ui
  src/animation
)
SOURCE_FILES=(
  src/modes/slot/SMRules.cpp
  src/modes/slot/SMLog.cpp
  src/modes/planet/PlanetFiles.cpp
  src/platform/win/CRegistry.cpp
  src/online/cloud/CloudEntityReader.cpp
  src/shop/PurchaseStore.cpp
  src/promo/StatisticsQueueFile.cpp
  src/promo/PromoManager.cpp
  src/promo/PromoOperator.cpp
  src/promo/InstallGamePromo.cpp
  src/promo/FullscreenPromoOperator.cpp
  src/promo/RemotePicture.cpp
  src/promo/FeaturedManager.cpp
  src/promo/UniverseManager.cpp
)
sources=("${SOURCE_FILES[@]}")
for folder in "${SOURCE_FOLDERS[@]}"; do sources+=("$folder"/*.cpp); done

# Only what changed is compiled again (fuzz/objects.mk follows the headers).
mkdir -p "$OUT"
rm -f "$OUT/failed.txt"
# -fsanitize=fuzzer-no-link: instrument without a second main.
# The flags reach the compiler through make's shell, so each is quoted.
OBJECT_FLAGS=("${FLAGS[@]/-fsanitize=fuzzer,address,undefined/-fsanitize=fuzzer-no-link,address,undefined}" "${INCLUDE_FLAGS[@]}")
if ! make -s -j "$FUZZ_JOBS" -f fuzz/objects.mk OUT="$OUT" CXX="${COMPILER[*]}" FLAGS="$(printf '%q ' "${OBJECT_FLAGS[@]}")" \
  SOURCES="${sources[*]}"; then
  echo "the code under test does not compile for the fuzz targets (see the compiler's errors above)" | tee "$OUT/failed.txt"
  exit 1
fi

# Builds and runs one target; writes its verdict (0 for a clean run) to
# build-fuzz/<target>.verdict.
run_target() {
  local target="$1" runs="$2" max_len="$3" deep="$4"
  local log="$OUT/$target.log"
  echo 1 >"$OUT/$target.verdict"
  if ! make -s -f fuzz/objects.mk OUT="$OUT" CXX="$CXX" TARGET_FLAGS="$(printf '%q ' "${FLAGS[@]}" "${INCLUDE_FLAGS[@]}")" \
      LINK_FLAGS="$(printf '%q ' "${LINK_FLAGS[@]}")" "$OUT/$target.bin" >"$log" 2>&1; then
    echo "fuzz: $target does not build" >>"$log"
    return
  fi
  mkdir -p "$OUT/$target.corpus" "$OUT/$target.crashes"
  local seeds=("fuzz/seeds/$target")
  if [ "$deep" != none ]; then
    write_deep_seed "$deep" "$OUT/$target.deep"
    seeds+=("$OUT/$target.deep")
  fi
  if "$OUT/$target.bin" -seed="$FUZZ_SEED" -runs="$runs" -max_len="$max_len" -max_total_time="$SECONDS_PER_TARGET" \
      -timeout=30 -rss_limit_mb=2048 -artifact_prefix="$OUT/$target.crashes/" -print_final_stats=0 \
      "$OUT/$target.corpus" "${seeds[@]}" >"$log" 2>&1; then
    echo 0 >"$OUT/$target.verdict"
  fi
}

for entry in "${TARGETS[@]}"; do
  read -r target runs max_len deep <<<"$entry"
  while [ "$(jobs -rp | wc -l)" -ge "$FUZZ_JOBS" ]; do wait -n || true; done
  run_target "$target" "${FUZZ_RUNS:-$runs}" "$max_len" "$deep" &
done
wait

status=0
for entry in "${TARGETS[@]}"; do
  read -r target runs _ <<<"$entry"
  if [ "$(cat "$OUT/$target.verdict")" != 0 ]; then
    echo "fuzz: $target failed; see $OUT/$target.log and $OUT/$target.crashes/"
    tail -n 40 "$OUT/$target.log"
    # One line a failed target for the end of the test command's output,
    # which is all of a long run that a CI report may show: the first line
    # that says what went wrong, or the log's last.
    reason="$(grep -m 1 -E '^==[0-9]+==.*ERROR|ERROR: libFuzzer|runtime error:|does not build|: error:|Killed' "$OUT/$target.log" || tail -n 1 "$OUT/$target.log")"
    echo "$target: ${reason:0:300}" >>"$OUT/failed.txt"
    status=1
  else
    echo "fuzz: $target found no crash in up to ${FUZZ_RUNS:-$runs} inputs (seed $FUZZ_SEED): $(grep -E '^#[0-9]+[[:space:]]+DONE' "$OUT/$target.log" | tail -n 1)"
  fi
done
exit $status
