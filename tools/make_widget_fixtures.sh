#!/usr/bin/env bash
# Makes the pictures the play-screen helper tests decode, with ImageMagick,
# into tests/widgets/fixtures/play_helpers/resolution/1024x768/bkg/. Running
# it again gives the same files (no time stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/widgets/fixtures/play_helpers/resolution/1024x768/bkg"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# The layout's background: a square, so a wide window cuts it at top and bottom.
"${im[@]}" -size 1024x1024 xc:'#203040' PNG24:"$out/square.png"
# The picture one episode names instead: wide, 2:1.
"${im[@]}" -size 512x256 xc:'#405020' PNG24:"$out/harbour.png"
