#!/usr/bin/env bash
# Runs benchmark programs of a build tree once each at their shortest, several
# at a time, and fails naming every program that aborted, left a sanitizer
# report, reported an error or skipped with one, or started a program (the
# game) that crashed or left a report. Nothing is timed: the point
# is that the benchmarks still run, so the figures they give stay true.
#
#   bash scripts/run-benchmarks.sh BUILD_DIR [bench_Name ...]
#
# Without names it runs every bench_* program in BUILD_DIR/bench. JOBS
# programs run at once (default: the number of cores). The GL benchmarks
# need DISPLAY (the test command runs this under xvfb-run). Each program's
# console output lands in BUILD_DIR/bench-runs/<name>.log and its results in
# <name>.json; the failing ones' logs are printed, and BUILD_DIR/bench-runs/
# failed.txt names them, one line each with the reason. <name>.result holds
# its seconds, which order the next run.
set -uo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [bench_Name ...]" >&2
  exit 2
fi
dir="${1%/}"
shift
JOBS="${JOBS:-$(nproc)}"
out="$dir/bench-runs"
# A program still running after this long hangs: at its shortest the slowest
# one (a game started and toured under AddressSanitizer) takes a few minutes.
LIMIT_SECONDS="${BENCH_LIMIT_SECONDS:-900}"

# The benchmarks' own setting shortens their soaks, tours and fixed
# iteration counts; the flags make every other benchmark one iteration of one
# repetition. Google Benchmark 1.7 reads the minimum time as plain seconds.
export PK_BENCH_SHORT=1
FLAGS=(--benchmark_repetitions=1 --benchmark_min_time=0.000001)
# No leak detection: most programs here make a GL context, and Mesa's driver
# leaks a little at exit (as for the tests that make one); the games they
# start end on SIGTERM, where LeakSanitizer never looks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

programs=()
if [ $# -gt 0 ]; then
  for name in "$@"; do programs+=("$dir/bench/$name"); done
else
  while IFS= read -r program; do programs+=("$program"); done \
    < <(find "$dir/bench" -maxdepth 1 -type f -name 'bench_*' -perm -u+x 2>/dev/null | sort)
fi

# The longest programs start first, so that the stage ends soon after the
# longest one instead of when one that started late finishes. A program's
# length is the seconds of its last clean run in this tree; without one (a
# cold tree, as CI's) it is its figure in LENGTHS, about the seconds it takes
# at its shortest under AddressSanitizer. Programs with neither start last,
# in name order.
LENGTHS=(bench_GameStartBench=170 bench_GameLoopBench=30)
declare -A seconds_of=()
for entry in "${LENGTHS[@]}"; do seconds_of[${entry%%=*}]=${entry#*=}; done
for record in "$out"/*.result; do
  [ -f "$record" ] || continue
  IFS=$'\t' read -r name seconds why <"$record"
  if [ -z "$why" ] && [[ "$seconds" =~ ^[0-9]+$ ]]; then seconds_of[$name]=$seconds; fi
done
ordered=()
while IFS=$'\t' read -r _ program; do ordered+=("$program"); done < <(
  for program in "${programs[@]}"; do
    printf '%s\t%s\n' "${seconds_of[$(basename "$program")]:-0}" "$program"
  done | sort -t $'\t' -k1,1nr -k2,2)
programs=("${ordered[@]}")

rm -rf "$out"
mkdir -p "$out"
if [ ${#programs[@]} -eq 0 ]; then
  echo "no benchmark programs in $dir/bench" | tee "$out/failed.txt"
  exit 1
fi

# Why the program's run is a failure, one reason a line, or nothing when it
# is not.
verdict() {
  local code="$1" seconds="$2" log="$3" json="$4"
  # timeout ends with 124 after its TERM, 137 after its KILL; a KILL before
  # the limit came from elsewhere.
  if [ "$code" = 124 ] || { [ "$code" = 137 ] && [ "$seconds" -ge "$LIMIT_SECONDS" ]; }; then
    echo "did not end within $LIMIT_SECONDS s"
  elif [ "$code" -gt 128 ]; then
    echo "ended on signal $((code - 128)) ($(kill -l "$((code - 128))" 2>/dev/null || echo '?'))"
  elif [ "$code" != 0 ]; then
    echo "exited with status $code"
  fi
  # A report from the program or from a game it started, whatever the exit:
  # the program's own goes to its output, and a game's is copied there by
  # the benchmark (bench/StartedGame.h), whose console is a file of its own.
  if grep -qE '^==[0-9]+==ERROR: |: runtime error: |^SUMMARY: [A-Za-z]+Sanitizer' "$log"; then
    echo "left a sanitizer report"
  fi
  # A program it started that ended otherwise than asked (a crash, a signal
  # it was not sent, a status other than 0) or left a report; the benchmark
  # then also fails with the same words, unless it had failed already.
  local started
  started=$(sed -n 's/^started program failed: //p' "$log" | sort -u | head -3)
  if [ -n "$started" ]; then
    echo "a program it started failed: $(paste -sd ';' - <<<"$started" | sed 's/;/; /g')"
  fi
  # SkipWithError marks its benchmark the same way as an error.
  if grep -q '"error_occurred": true' "$json" 2>/dev/null || grep -q 'ERROR OCCURRED' "$log"; then
    local said
    said=$(grep -o "ERROR OCCURRED: '.*'" "$log" | sed "s/^ERROR OCCURRED: //" | sort -u \
      | grep -vxF -f <(sed "s/.*/'&'/" <<<"$started") | head -3 | paste -sd ';' -)
    if [ -n "$said" ] || [ -z "$started" ]; then
      echo "reported an error or skipped with one${said:+: $said}"
    fi
  fi
  if [ "$code" = 0 ] && [ ! -s "$json" ]; then
    echo "wrote no results"
  fi
}

run_one() {
  local program="$1" name
  name=$(basename "$program")
  local log="$out/$name.log" json="$out/$name.json"
  local started=$SECONDS code=0 why
  if [ -x "$program" ]; then
    # timeout runs the program in a process group of its own and ends the
    # whole group: a game the benchmark started goes with it.
    timeout -k 30 "$LIMIT_SECONDS" "$program" "${FLAGS[@]}" \
      --benchmark_out="$json" --benchmark_out_format=json </dev/null >"$log" 2>&1 || code=$?
    why=$(verdict "$code" "$((SECONDS - started))" "$log" "$json" | paste -sd ';' - | sed 's/;/; /g')
  else
    echo "$program is not built" >"$log"
    why="is not built"
  fi
  local seconds=$((SECONDS - started))
  printf '%s\t%s\t%s\n' "$name" "$seconds" "$why" >"$out/$name.result"
  if [ -n "$why" ]; then
    echo "  FAILED $name ($seconds s): $why"
  else
    echo "  ok     $name ($seconds s)"
  fi
}

echo "benchmarks: ${#programs[@]} programs from $dir/bench, $JOBS at a time, longest first, once each at their shortest"
running=0
for program in "${programs[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_one "$program" &
  running=$((running + 1))
done
wait

: >"$out/failed.txt"
failed=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  IFS=$'\t' read -r _ seconds why <"$out/$name.result"
  [ -z "$why" ] && continue
  failed=$((failed + 1))
  echo "$name: $why" >>"$out/failed.txt"
  echo
  echo "===== $name: $why (last 200 lines of $out/$name.log)"
  tail -n 200 "$out/$name.log"
done
echo
echo "benchmarks: $(( ${#programs[@]} - failed )) of ${#programs[@]} programs ran clean"
if [ "$failed" -gt 0 ]; then
  sed 's/^/  /' "$out/failed.txt"
  exit 1
fi
