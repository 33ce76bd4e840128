#!/usr/bin/env bash
# Fuzzes every target, or the ones named, for a time rather than the test
# command's fixed count, through fuzz/run.sh (its build, its seeds and its
# keeping of a failed input), in a folder of its own so that it may run while
# the test command does.
#   bash fuzz/campaign.sh [--seconds N] [--jobs N] [--out DIR] [--keep-corpus DIR] [target...]
# --seconds  how long each target runs (600)
# --jobs     how many targets run at once (half the cores, so that the
#            machine stays usable)
# --out      the folder of the build, logs, verdicts and failed inputs,
#            relative to the repository (build-campaign); a failed input is
#            kept in <out>/<target>.crashes/ and named in <out>/failed.txt,
#            as the test command's stage does in build-fuzz/
# --keep-corpus DIR  keeps each target's corpus in DIR/<target>/ and starts
#            from what is there, so that one campaign goes on from another;
#            without it every target starts from its seeds alone
# FUZZ_SEED chooses libFuzzer's seed (1). The targets trace comparisons,
# which find the formats' words that the seeds lack; a run that ends by its
# clock cannot be repeated anyway. The command ends non-zero when a target
# fails.
# A slow input is a finding too: one that takes FUZZ_INPUT_SECONDS (15) or
# more, where the test command waits 30 s for a hang. It means a reader (or
# the target's own checks) costs far more than its input's size would: a
# quadratic walk, a file read again for every line, a zero byte that makes
# the parser count lines from the start. The target goes on; each input a
# tenth slower than the slowest before is kept as
# <out>/<target>.crashes/slow-unit-<hash> and listed with its seconds in
# <out>/<target>.slow, and the slowest is named in <out>/failed.txt with the
# command that replays it, which ends by printing its time ("Executed <file>
# in <N> ms"). With six targets on two busy cores, the slowest seed took 4 s
# and the slowest well-formed input at a target's longest 14 s
# (docs/tests.md); on a machine slower than that, raise the limit rather
# than take a seed out.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  sed -n '6p' fuzz/campaign.sh | sed 's/^#   //'
}

seconds=600
jobs=$(( $(nproc) / 2 ))
[ "$jobs" -ge 1 ] || jobs=1
out=build-campaign
corpus=
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
    --jobs) jobs="${2:?--jobs needs a number}"; shift 2 ;;
    --out) out="${2:?--out needs a folder}"; shift 2 ;;
    --keep-corpus) corpus="${2:?--keep-corpus needs a folder}"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) usage >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [[ ! "$seconds" =~ ^[1-9][0-9]*$ || ! "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "campaign: --seconds and --jobs take a whole number above 0" >&2
  exit 2
fi
if [ "$(realpath -m "$out")" = "$(realpath -m build-fuzz)" ]; then
  echo "campaign: build-fuzz is the test command's folder; choose another with --out" >&2
  exit 2
fi

FUZZ_OUT="$out" FUZZ_SECONDS="$seconds" FUZZ_RUNS=-1 FUZZ_CMP=1 FUZZ_JOBS="$jobs" \
  FUZZ_CORPUS="$corpus" FUZZ_TARGETS="${targets[*]}" FUZZ_INPUT_SECONDS="${FUZZ_INPUT_SECONDS:-15}" \
  exec bash fuzz/run.sh
