#!/usr/bin/env bash
# Draws the pictures of the episode tiles with ImageMagick into
# data/resolution/1024x768/play_menu/: the main game's tile backing (150x120,
# a plum card with a pale rim) and the padlock a locked episode shows
# (32x32, gold body under a grey shackle). Running it again gives the same
# files (no time stamps).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/play_menu"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

"${im[@]}" -size 150x120 xc:none -fill '#3b2350dd' -stroke '#e8dcf2' -strokewidth 3 \
    -draw 'roundrectangle 2,2 147,117 14,14' PNG32:"$out/tile.png"
"${im[@]}" -size 32x32 xc:none -fill none -stroke '#c8c8d0' -strokewidth 4 \
    -draw 'arc 8,2 24,24 180,360' -draw 'line 8,13 8,16' -draw 'line 24,13 24,16' \
    -stroke '#6b4a10' -strokewidth 1 -fill '#f2c14e' -draw 'roundrectangle 4,14 28,30 3,3' \
    -fill '#6b4a10' -draw 'circle 16,21 16,23' PNG32:"$out/lock.png"
