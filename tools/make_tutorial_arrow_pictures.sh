#!/usr/bin/env bash
# Draws with ImageMagick the tutorial arrows into
# data/resolution/1024x768/tutorial/: one 64x64 picture per direction name,
# "arrow_<direction>.png", the arrow's tip at the side or corner it points
# to. Two-part names point along both parts (left_up and up_left both point
# up and to the left). Running it again gives the same files.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/tutorial"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# The arrow pointing up: a warm yellow shaft and head with a dark rim.
up="$(mktemp --suffix=.png)"
trap 'rm -f "$up"' EXIT
"${im[@]}" -size 64x64 xc:none -fill '#ffd23f' -stroke '#3a2a10' -strokewidth 3 \
    -draw 'polygon 32,3 60,31 44,31 44,61 20,61 20,31 4,31' PNG32:"$up"

arrow() {  # name, degrees clockwise from up
    "${im[@]}" "$up" -background none -distort SRT "$2" PNG32:"$out/arrow_$1.png"
}
arrow up 0
arrow right 90
arrow down 180
arrow left 270
arrow up_right 45
arrow right_up 45
arrow down_right 135
arrow right_down 135
arrow down_left 225
arrow left_down 225
arrow up_left 315
arrow left_up 315

# The police points' badge of the status bar, which the edition's tutorial
# points at: a blue shield with a white star.
"${im[@]}" -size 32x32 xc:none -fill '#2f5fb3' -stroke '#e8f0ff' -strokewidth 2 \
    -draw 'polygon 16,2 29,7 27,20 16,30 5,20 3,7' -fill white -stroke none \
    -draw 'polygon 16,8 18,14 24,14 19,18 21,24 16,20 11,24 13,18 8,14 14,14' PNG32:"$out/police_badge.png"
