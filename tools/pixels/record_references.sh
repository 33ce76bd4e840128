#!/usr/bin/env bash
# Records the reference pictures of the game's pixel window test from the
# game as this tree builds it: runs the test in its recording mode, which
# waits until two bursts of frames of each screen agree and writes the
# darkest of both to
# tests/platform/win/fixtures/pixels/. Run it only when a change to what
# the screens show is meant, and look at the new pictures before committing.
#   tools/pixels/record_references.sh [build folder, default build]
# PK_GAME_BINARY in the environment records from another build of the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
test="$build/tests/test_platform_win_GameWindowPixelsTest"
[ -x "$test" ] || { echo "build the target test_platform_win_GameWindowPixelsTest (and pellix) in $build first" >&2; exit 1; }
PK_RECORD_PIXELS=1 "$test"
ls -l "$root/tests/platform/win/fixtures/pixels/"
