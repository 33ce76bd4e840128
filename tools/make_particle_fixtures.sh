#!/usr/bin/env bash
# Makes the small pictures the particle tests load, with ImageMagick, into
# tests/animation/fixtures/resolution/full/particles/. Running it again gives
# the same files (no time stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/animation/fixtures/resolution/full/particles"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# 8x8 opaque white square: one sprite frame.
"${im[@]}" -size 8x8 xc:white PNG32:"$out/spot.png"
# 32x8: four square frames side by side, red, green, blue, white.
"${im[@]}" -size 8x8 xc:red xc:lime xc:blue xc:white +append +repage PNG32:"$out/strip.png"
# 3x3 masks on black without alpha: only the centre set, only the top left set.
"${im[@]}" -size 3x3 xc:black -fill white -draw 'point 1,1' PNG24:"$out/mask_centre.png"
"${im[@]}" -size 3x3 xc:black -fill white -draw 'point 0,0' PNG24:"$out/mask_corner.png"

# The particle widget tests draw the same square sprite.
ui="$(cd "$(dirname "$0")/.." && pwd)/tests/ui/fixtures/resolution/full/particles"
mkdir -p "$ui"
cp "$out/spot.png" "$ui/spot.png"
