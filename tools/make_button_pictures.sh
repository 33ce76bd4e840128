#!/usr/bin/env bash
# Draws the pictures of the generic buttons with ImageMagick into
# data/resolution/1024x768/interface/: the normal face and the face of the
# "disabled" state, both 200x64 with rounded corners, transparent outside
# the rounding. Running it again gives the same files (no time stamps).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/interface"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# A teal face with a pale rim and a lighter band across its upper half.
"${im[@]}" -size 200x64 xc:none -fill '#2a8c8c' -stroke '#d8f4f0' -strokewidth 3 \
    -draw 'roundrectangle 2,2 197,61 16,16' -stroke none -fill '#3fa9a6' \
    -draw 'roundrectangle 8,7 191,28 10,10' PNG32:"$out/button.png"

# The same shape in greys.
"${im[@]}" -size 200x64 xc:none -fill '#6c6c72' -stroke '#b8b8bc' -strokewidth 3 \
    -draw 'roundrectangle 2,2 197,61 16,16' -stroke none -fill '#7d7d83' \
    -draw 'roundrectangle 8,7 191,28 10,10' PNG32:"$out/button_disabled.png"
