#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the repository,
# so it finds its data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
    echo "run-game.sh: no display (DISPLAY is not set): start it from a desktop session, or under xvfb-run." >&2
    exit 1
fi
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target pellix
exec ./build/src/pellix "$@"
