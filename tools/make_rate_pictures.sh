#!/usr/bin/env bash
# Draws the rate box's pictures with ImageMagick into
# data/resolution/1024x768/message_box/:
#   star_full.png   a gold five-pointed star, 56x56
#   star_empty.png  the same star's outline only
#   rate_red.png    the warm glow behind the stars once the player rates
#   rate_gray.png   the grey band shown before any rating
# Running it again gives the same files (no time stamps).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/message_box"
mkdir -p "$root"
im=(convert -define png:exclude-chunks=date,time)
star='polygon 28,3 34,21 53,21 38,32 44,51 28,40 12,51 18,32 3,21 22,21'

"${im[@]}" -size 56x56 xc:none -fill '#ffc83a' -stroke '#a86b00' -strokewidth 2 \
    -draw "$star" PNG32:"$root/star_full.png"
"${im[@]}" -size 56x56 xc:none -fill none -stroke '#c9dcf5' -strokewidth 3 \
    -draw "$star" PNG32:"$root/star_empty.png"
"${im[@]}" -size 64x16 xc:none -fill '#b8322c80' -draw 'roundrectangle 0,0 63,15 7,7' PNG32:"$root/rate_red.png"
"${im[@]}" -size 64x16 xc:none -fill '#80808080' -draw 'roundrectangle 0,0 63,15 7,7' PNG32:"$root/rate_gray.png"
