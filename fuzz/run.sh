#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a fixed
# number of inputs from a fixed seed, several at once. Exits non-zero when a
# target fails to build, finds a crash, or stops at its time limit before its
# count.
# Every run starts from the seeds alone (fuzz/seeds/<target>/ and the deep
# seeds), in a corpus folder emptied first, so that two runs of the same code
# try the same inputs, as far as the code under test lets them (some part
# somewhere; docs/tests.md says which), and a red run can be run again. A
# failed target's input is kept in build-fuzz/<target>.crashes/, and
# build-fuzz/failed.txt says how to replay it and how to run the target
# again as this run did.
# With FUZZ_INPUT_SECONDS (fuzz/campaign.sh sets it), an input that takes that
# long is a finding too: kept and named in failed.txt like a crash.
#   FUZZ_TARGETS="XmlFuzz CsvFuzz" bash fuzz/run.sh    # only these
# fuzz/campaign.sh runs the targets for a time instead, through this script.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
# FUZZ_OUT: the folder of the build, the logs, the kept inputs and the
# verdicts (relative to the repository), so that a campaign never meets the
# test command's files.
OUT="${FUZZ_OUT:-build-fuzz}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"

# The targets, one a line: the name of fuzz/<name>.cpp and its seed folder
# fuzz/seeds/<name>/, how many inputs a run tries, the longest input it makes
# (-max_len) and the kind of deeply nested seed it starts from besides its
# seed folder (xml, json or none). Readers of XML and JSON take inputs of up
# to 1 MiB, long enough to nest past any stack; the nested seeds (some
# hundred thousand levels) start them there.
# A count is what the target tried from its seeds alone in 30 s, two at a
# time pinned to two cores of a loaded machine, the fewest of six such runs
# on two machines of the same kind, rounded down (the figures are in
# docs/tests.md): so that it ends well within its time limit on a loaded
# two-core machine, and on more cores beside the test command's compiling,
# where it runs half as many targets at once as there are cores. The slower
# of the two machines set most of them: there the readers of whole files
# (XmlFuzz, FrameAnimationFuzz, LocalizationFuzz) tried a tenth to a
# twentieth as many inputs in their first half minute, while they worked
# through the megabyte of the nested seeds, and the first counts stopped at
# the time limit beside the compile.
TARGETS=(
  "CsvFuzz 240000 262144 none"
  "XmlFuzz 2100 1048576 xml"
  "XmlBoundsFuzz 380000 4096 none"
  "SlotFuzz 2000 1048576 xml"
  "PlanetFilesFuzz 43000 1048576 xml"
  "Utf8Fuzz 93000 262144 none"
  "TextMarkupFuzz 24000 262144 none"
  "AtlasDescriptionFuzz 87000 1048576 xml"
  "SkeletonJsonFuzz 3900 1048576 json"
  "SkeletonAtlasFuzz 530000 262144 none"
  "ParticleFileFuzz 53000 1048576 xml"
  "LocalizationFuzz 2200 1048576 xml"
  "SettingsFuzz 3400 262144 none"
  "RegistryFuzz 68000 262144 none"
  "SaveArchiveFuzz 100000 1048576 none"
  "GameSaveFuzz 8400 1048576 xml"
  "LayoutFuzz 3700 1048576 xml"
  "FrameAnimationFuzz 1000 1048576 xml"
  "CloudEntityFuzz 190000 1048576 xml"
  "PurchasesFuzz 35000 1048576 xml"
  "StatisticsQueueFuzz 200000 1048576 xml"
  "PromoAnswerFuzz 3600 1048576 json"
  "PromoFilesFuzz 1500 1048576 json"
)

for name in ${FUZZ_TARGETS:-}; do
  if ! printf '%s\n' "${TARGETS[@]}" | grep -q "^$name "; then
    echo "fuzz: no target is named $name" >&2
    exit 2
  fi
done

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

# A fixed seed, the seeds alone and a fixed number of runs make a run
# repeatable, so the test command passes or fails the same way each time;
# the time is only an upper bound, and a target that reaches it fails. It is
# ten times the half minute a count was measured in: a virtual machine whose
# host is busy runs at half its speed for minutes at a time, a run that
# parts from another may keep inputs of the nested seeds' size and go five
# times slower than it, and the test command's other stages share the
# cores; five minutes still tell a target that has become far slower.
# The readers' nesting checks refuse the deep seeds in a fraction of a
# second, but an input of a megabyte takes far longer than a short one on a
# loaded machine, and libFuzzer times an input on the wall clock: only an
# input that takes 30 s counts as a hang.
# FUZZ_INPUT_SECONDS makes an input that takes that many seconds a finding
# (libFuzzer's slow units; the run goes on), for campaigns, where a run is
# not part of the test command and a reader that costs seconds on an input
# of a megabyte is worth a look. Unset, the slow units libFuzzer keeps are
# no failure, as the 30 s above guard a loaded CI machine.
# Set FUZZ_SEED and FUZZ_RUNS (the same count for every target; -1 for no
# count, so that each runs for its FUZZ_SECONDS) to explore further by hand,
# FUZZ_JOBS for how many targets run at once, FUZZ_TARGETS for which,
# FUZZ_CMP=1 for comparison tracing (below) and FUZZ_CORPUS for a folder
# that keeps each target's corpus (<folder>/<target>/) from run to run
# instead of emptying it.
SECONDS_PER_TARGET="${FUZZ_SECONDS:-300}"
FUZZ_SEED="${FUZZ_SEED:-1}"
FUZZ_JOBS="${FUZZ_JOBS:-$(nproc)}"
FUZZ_CMP="${FUZZ_CMP:-0}"
FUZZ_CORPUS="${FUZZ_CORPUS:-}"
FUZZ_INPUT_SECONDS="${FUZZ_INPUT_SECONDS:-}"
if [[ -n "$FUZZ_INPUT_SECONDS" && ! "$FUZZ_INPUT_SECONDS" =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz: FUZZ_INPUT_SECONDS takes a whole number of seconds above 0" >&2
  exit 2
fi
if [ -n "$FUZZ_CORPUS" ]; then
  mkdir -p "$FUZZ_CORPUS"
  FUZZ_CORPUS="$(cd "$FUZZ_CORPUS" && pwd)"
fi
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
rm -f "$OUT/failed.txt" "$OUT/stage.seconds"
# -fsanitize=fuzzer-no-link: instrument without a second main.
# The flags reach the compiler through make's shell, so each is quoted.
OBJECT_FLAGS=("${FLAGS[@]/-fsanitize=fuzzer,address,undefined/-fsanitize=fuzzer-no-link,address,undefined}" "${INCLUDE_FLAGS[@]}")
if ! make -s -j "$FUZZ_JOBS" -f fuzz/objects.mk OUT="$OUT" CXX="${COMPILER[*]}" FLAGS="$(printf '%q ' "${OBJECT_FLAGS[@]}")" \
  SOURCES="${sources[*]}"; then
  echo "the code under test does not compile for the fuzz targets (see the compiler's errors above)" | tee "$OUT/failed.txt"
  exit 1
fi

# Builds and runs one target; writes its verdict to build-fuzz/<target>.verdict
# (0 for a clean run, else why not), the inputs it tried and its seconds to
# <target>.reached, the command it ran to <target>.command, and with
# FUZZ_INPUT_SECONDS, each slow input kept (its seconds and file) to
# <target>.slow.
run_target() {
  local target="$1" runs="$2" max_len="$3" deep="$4"
  local log="$OUT/$target.log"
  echo "did not run" >"$OUT/$target.verdict"
  rm -f "$OUT/$target.reached" "$OUT/$target.command" "$OUT/$target.slow"
  if ! make -s -f fuzz/objects.mk OUT="$OUT" CXX="$CXX" TARGET_FLAGS="$(printf '%q ' "${FLAGS[@]}" "${INCLUDE_FLAGS[@]}")" \
      LINK_FLAGS="$(printf '%q ' "${LINK_FLAGS[@]}")" "$OUT/$target.bin" >"$log" 2>&1; then
    echo "fuzz: $target does not build" >>"$log"
    echo "does not build" >"$OUT/$target.verdict"
    return
  fi
  # What an earlier run added to the corpus would change what this one tries.
  local corpus="$OUT/$target.corpus"
  if [ -n "$FUZZ_CORPUS" ]; then
    corpus="$FUZZ_CORPUS/$target"
  else
    rm -rf "$corpus"
  fi
  mkdir -p "$corpus" "$OUT/$target.crashes"
  local seeds=("$ROOT/fuzz/seeds/$target")
  if [ "$deep" != none ]; then
    write_deep_seed "$deep" "$OUT/$target.deep"
    seeds+=("$OUT/$target.deep")
  fi
  # No comparison tracing (-use_cmp=0) unless asked: the values it hands the
  # mutations differ from one process to the next, so that two runs of the
  # same seed part after a few dozen inputs; the seeds already hold the
  # formats' words. A run for a time cannot be repeated anyway, and there it
  # finds words the seeds lack.
  local command=("$OUT/$target.bin" -seed="$FUZZ_SEED" -runs="$runs" -max_len="$max_len" -use_cmp="$FUZZ_CMP"
                 -max_total_time="$SECONDS_PER_TARGET" -timeout=30 -rss_limit_mb=2048)
  # libFuzzer keeps an input as slow-unit-<hash> when it takes at least these
  # seconds and a tenth longer than the slowest it kept before.
  if [ -n "$FUZZ_INPUT_SECONDS" ]; then command+=(-report_slow_units="$FUZZ_INPUT_SECONDS"); fi
  command+=(-artifact_prefix="$OUT/$target.crashes/" -print_final_stats=0 "$corpus" "${seeds[@]}")
  printf '%q ' "${command[@]}" >"$OUT/$target.command"
  local started=$SECONDS code=0 tried
  "${command[@]}" >"$log" 2>&1 || code=$?
  # libFuzzer ends with "Done <inputs> runs in <seconds> second(s)" whether
  # the count or the time ended it; one that failed, by its last count.
  tried=$(sed -n 's/^Done \([0-9]*\) runs in .*/\1/p' "$log" | tail -n 1)
  if [ -z "$tried" ]; then tried=$(sed -n 's/^#\([0-9]*\)[[:space:]].*/\1/p' "$log" | tail -n 1); fi
  echo "${tried:-0} $((SECONDS - started))" >"$OUT/$target.reached"
  # "Slowest unit: <seconds> s:", then the line that names its file.
  if [ -n "$FUZZ_INPUT_SECONDS" ]; then
    awk '/^Slowest unit: / { took = $3 }
         /Test unit written to .*\/slow-unit-/ { sub(/.*Test unit written to /, ""); print took, $0 }' \
      "$log" >"$OUT/$target.slow"
    [ -s "$OUT/$target.slow" ] || rm -f "$OUT/$target.slow"
  fi
  if [ "$code" != 0 ]; then
    # The first line that says what went wrong, or the log's last.
    local reason
    reason="$(grep -m 1 -E '^==[0-9]+==.*ERROR|ERROR: libFuzzer|runtime error:|: error:|Killed' "$log" || tail -n 1 "$log")"
    echo "${reason:0:300}" >"$OUT/$target.verdict"
  elif [ -f "$OUT/$target.slow" ]; then
    echo "an input took $(tail -n 1 "$OUT/$target.slow" | cut -d ' ' -f 1) s, past the $FUZZ_INPUT_SECONDS s an input may take" \
      >"$OUT/$target.verdict"
  elif [ "$runs" != -1 ] && [ "${tried:-0}" -lt "$runs" ]; then
    # Counts are set so that every target reaches its own on a loaded
    # two-core machine with time to spare: one that did not has become
    # slower, and a run cut short by the clock tries other inputs on
    # another machine, so it could not be repeated.
    echo "stopped by its $SECONDS_PER_TARGET s limit after ${tried:-0} of $runs inputs" >"$OUT/$target.verdict"
  else
    echo 0 >"$OUT/$target.verdict"
  fi
}

# The targets this run tries: FUZZ_TARGETS, or all.
selected() {
  [ -z "${FUZZ_TARGETS:-}" ] || [[ " $FUZZ_TARGETS " == *" $1 "* ]]
}

for entry in "${TARGETS[@]}"; do
  read -r target runs max_len deep <<<"$entry"
  selected "$target" || continue
  while [ "$(jobs -rp | wc -l)" -ge "$FUZZ_JOBS" ]; do wait -n || true; done
  run_target "$target" "${FUZZ_RUNS:-$runs}" "$max_len" "$deep" &
done
wait

# How to run a target again as this run did.
again="${FUZZ_OUT:+FUZZ_OUT=$FUZZ_OUT }FUZZ_SEED=$FUZZ_SEED${FUZZ_RUNS:+ FUZZ_RUNS=$FUZZ_RUNS}${FUZZ_SECONDS:+ FUZZ_SECONDS=$FUZZ_SECONDS}"
if [ "$FUZZ_CMP" != 0 ]; then again+=" FUZZ_CMP=$FUZZ_CMP"; fi
again+="${FUZZ_INPUT_SECONDS:+ FUZZ_INPUT_SECONDS=$FUZZ_INPUT_SECONDS}"
again+="${FUZZ_CORPUS:+ FUZZ_CORPUS=$FUZZ_CORPUS}"
status=0
for entry in "${TARGETS[@]}"; do
  read -r target runs _ <<<"$entry"
  selected "$target" || continue
  verdict="$(cat "$OUT/$target.verdict")"
  read -r tried seconds <"$OUT/$target.reached" 2>/dev/null || { tried=0; seconds=0; }
  if [ "$verdict" = 0 ]; then
    echo "fuzz: $target found no crash${FUZZ_INPUT_SECONDS:+ and no slow input} in $tried inputs in $seconds s (seed $FUZZ_SEED)"
    continue
  fi
  status=1
  of=" of ${FUZZ_RUNS:-$runs}"
  if [ "${FUZZ_RUNS:-$runs}" = -1 ]; then of=; fi
  echo "fuzz: $target failed after $tried$of inputs in $seconds s: $verdict; see $OUT/$target.log"
  tail -n 40 "$OUT/$target.log"
  # The input it failed on (libFuzzer names each file it keeps; a slow unit
  # is no crash, and is named below when slow inputs count).
  input="$(grep 'Test unit written to ' "$OUT/$target.log" | grep -v '/slow-unit-' | tail -n 1 | sed 's/.*Test unit written to //' || true)"
  # One line a failed target for the end of the test command's output, which
  # is all of a long run that a CI report may show.
  line="$target: $verdict"
  if [ -n "$input" ]; then
    line+="; replay its input: $OUT/$target.bin -timeout=30 -rss_limit_mb=2048 $input"
  fi
  # A slow input beside a crash is a finding of its own. The replay has no
  # limit of 30 s, so that it ends by printing the input's time even on a
  # machine slower than the campaign's.
  if [ -f "$OUT/$target.slow" ]; then
    read -r took slowest < <(tail -n 1 "$OUT/$target.slow")
    kept=$(wc -l <"$OUT/$target.slow")
    case "$verdict" in
      "an input took "*) ;;
      *) line+="; and an input took $took s, past the $FUZZ_INPUT_SECONDS s an input may take" ;;
    esac
    line+="; replay the slowest, which prints its time: $OUT/$target.bin -rss_limit_mb=2048 $slowest"
    if [ "$kept" -gt 1 ]; then
      line+=" (the $kept slow inputs this run kept are listed with their seconds in $OUT/$target.slow)"
    fi
  fi
  line+="; run it again: $again FUZZ_TARGETS=$target bash fuzz/run.sh"
  echo "$line" >>"$OUT/failed.txt"
done
# The stage's own time, building included, for the test command's summary.
echo "$SECONDS $SECONDS_PER_TARGET" >"$OUT/stage.seconds"
echo "fuzz: the run took $SECONDS s, up to $FUZZ_JOBS targets at once"
exit $status
