#!/usr/bin/env bash
# Kills the built game at random moments of play, ROUNDS times (200 unless
# given), with one player's folder, and checks the folder after each kill:
# every file well-formed, none set aside as damaged, no count behind its
# elements. Run by hand from a build configured with
# -DPK_BUILD_GAME=ON; the test command runs the same test with 3 rounds.
#
#     tools/kill_harness/run.sh [build folder] [rounds] [seed] [setting bytes] [kill window]
#
# setting bytes: the length of a setting line put into the player's settings
# file before every round (none unless given). kill window: when the kill
# comes after the drop, "from-to" in milliseconds (0-2500 unless given; say
# 40-80 for the saves that follow a reaction).
#
# The figures are the "kill harness:" lines at the end; the exit status is
# the test's.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${1:-build}"
export PK_KILL_ROUNDS="${2:-200}"
export PK_KILL_SEED="${3:-103}"
export PK_KILL_SETTING_BYTES="${4:-0}"
export PK_KILL_AFTER_MS="${5:-0-2500}"
# The test's program: the folder's window-test program, or its own one when
# the build links a program per test file.
PROGRAM=test_platform_win_gl_game
cmake --build "$BUILD" -j 3 --target pellix "$PROGRAM" >/dev/null 2>&1 || {
    PROGRAM=test_platform_win_GameWindowKillTest
    cmake --build "$BUILD" -j 3 --target pellix "$PROGRAM" >/dev/null
}
exec xvfb-run -a -s "-screen 0 1366x768x24 -noreset" "$BUILD/tests/$PROGRAM" --gtest_filter='GameWindowKill.*'
