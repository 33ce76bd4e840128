#!/usr/bin/env bash
# Builds the fuzz targets (CSV, XML, slot machine rules, planet files, statistics queue) with clang's libFuzzer and runs each for
# a bounded number of inputs. Exits non-zero when a target fails to build or finds a crash.
# New inputs go to build-fuzz/<target>.corpus/ (seeded from fuzz/seeds/<target>/).
# Crash inputs are kept in build-fuzz/<target>.crashes/ for replay:
#   build-fuzz/CsvFuzz build-fuzz/CsvFuzz.crashes/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
OUT="$ROOT/build-fuzz"
SECONDS_PER_TARGET="${FUZZ_SECONDS:-60}"
# A fixed seed and number of runs make a run repeatable, so the test command
# passes or fails the same way each time; the time is only an upper bound.
# Set FUZZ_SEED and FUZZ_RUNS to explore further by hand.
FUZZ_SEED="${FUZZ_SEED:-1}"
FUZZ_RUNS="${FUZZ_RUNS:-300000}"
CXX="${FUZZ_CXX:-clang++}"
FLAGS=(-std=c++17 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -fno-sanitize=vptr -I"$ROOT/src" -I"$ROOT/fuzz")
read -r -a LINK_FLAGS <<<"$(pkg-config --cflags --libs tinyxml)"

# The code under test and what it calls, kept in an archive so that only the
# objects a target needs are linked into it.
SOURCES=(
  src/utils/CSVParser.cpp src/utils/ResourceReader.cpp src/utils/XmlHelpers.cpp src/utils/StringUtils.cpp
  src/utils/NumberScan.cpp src/utils/Placeholders.cpp src/utils/Random15.cpp src/utils/Utf8.cpp
  src/utils/ofLog.cpp src/utils/ofUtils.cpp src/media/Localization.cpp src/media/Alphabet.cpp
  src/core/Command.cpp src/core/StringStringProperty.cpp src/core/PropertyContainer.cpp src/core/TextSource.cpp src/core/DurationText.cpp
  src/utils/RandomMT.cpp src/core/AppServices.cpp src/core/BackgroundWriter.cpp src/core/EventManager.cpp
  src/core/EventListener.cpp src/core/Event.cpp src/modes/slot/SMRules.cpp src/modes/slot/SMLog.cpp
  src/modes/planet/PlanetFiles.cpp src/promo/StatisticsQueueFile.cpp
)

mkdir -p "$OUT/obj"
objects=()
for src in "${SOURCES[@]}"; do
  obj="$OUT/obj/$(echo "$src" | tr '/' '_').o"
  # -fsanitize=fuzzer-no-link: instrument without a second main.
  "$CXX" "${FLAGS[@]/-fsanitize=fuzzer,address,undefined/-fsanitize=fuzzer-no-link,address,undefined}" \
    -c "$src" -o "$obj"
  objects+=("$obj")
done
rm -f "$OUT/libfuzzed.a"
ar rcs "$OUT/libfuzzed.a" "${objects[@]}"

status=0
for target in CsvFuzz XmlFuzz SlotFuzz PlanetFilesFuzz StatisticsQueueFuzz; do
  "$CXX" "${FLAGS[@]}" "fuzz/$target.cpp" "$OUT/libfuzzed.a" "${LINK_FLAGS[@]}" -o "$OUT/$target"
  mkdir -p "$OUT/$target.corpus" "$OUT/$target.crashes"
  if ! "$OUT/$target" -seed="$FUZZ_SEED" -runs="$FUZZ_RUNS" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$OUT/$target.crashes/" -print_final_stats=0 "$OUT/$target.corpus" "fuzz/seeds/$target" \
      >"$OUT/$target.log" 2>&1; then
    echo "fuzz: $target failed; see $OUT/$target.log and $OUT/$target.crashes/"
    tail -n 40 "$OUT/$target.log"
    status=1
  else
    echo "fuzz: $target ran $FUZZ_RUNS inputs (seed $FUZZ_SEED) without a crash: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$OUT/$target.log" | tail -n 1)"
  fi
done
exit $status
