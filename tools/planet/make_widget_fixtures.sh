#!/usr/bin/env bash
# Makes the flat pictures of the planet widget's test root,
# tests/modes/planet/fixtures/widget/resolution/1024x768/planet/images/, with
# ImageMagick: each layer one plain colour, so that a test reads a layer back
# by its colour. Running it again gives the same files.
set -euo pipefail
out="$(cd "$(dirname "$0")/../.." && pwd)/tests/modes/planet/fixtures/widget/resolution/1024x768/planet/images"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)
"${im[@]}" -size 400x200 xc:'#208020' PNG24:"$out/map.png"
"${im[@]}" -size 32x32 xc:'#e02020' PNG24:"$out/fire.png"
"${im[@]}" -size 24x16 xc:'#2040e0' PNG24:"$out/water.png"
"${im[@]}" -size 16x16 xc:'#c0c0c0' PNG24:"$out/steam.png"
"${im[@]}" -size 40x20 xc:white PNG24:"$out/cloud_01.png"
"${im[@]}" -size 40x20 xc:white PNG24:"$out/cloud_03.png"
"${im[@]}" -size 16x16 xc:'#806040' PNG24:"$out/mud.png"
"${im[@]}" -size 16x16 xc:'#ff8000' PNG24:"$out/lava.png"
# The shipped bursts of an element appearing, so that the shower's tests load
# the real descriptions.
particles="$(cd "$(dirname "$0")/../.." && pwd)/tests/modes/planet/fixtures/widget/resolution/1024x768/particles"
mkdir -p "$particles"
cp "$(cd "$(dirname "$0")/../.." && pwd)"/data/resolution/1024x768/particles/planet_create_element_{2,3}.ps "$particles/"
