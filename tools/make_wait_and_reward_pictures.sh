#!/usr/bin/env bash
# Draws with ImageMagick the pictures of the wait screens and of the reward
# box into data/resolution/1024x768/:
#   interface/waiting.png      the wait screens' picture: a ring of twelve
#                              dots fading round, 96x96 (the backdrop is
#                              message_box/semiblack.png)
#   shop/mana_unlimited.png    the reward box's picture of unlimited mana:
#                              the mana crystal behind an infinity sign, 128x128
# Running it again gives the same files (no time stamps are written).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768"
mkdir -p "$root/interface" "$root/shop"
im=(convert -define png:exclude-chunks=date,time)
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

dots=()
for i in $(seq 0 11); do
    read -r x y alpha < <(awk -v i="$i" 'BEGIN {
        a = i * 30 * 0.0174533; printf "%.1f %.1f %.3f\n", 48 + 34 * sin(a), 48 - 34 * cos(a), 0.25 + 0.75 * i / 11 }')
    dots+=(-fill "rgba(255,255,255,$alpha)" -draw "circle $x,$y $x,$(awk -v y="$y" 'BEGIN { printf "%.1f", y - 8 }')")
done
"${im[@]}" -size 96x96 xc:none -stroke none "${dots[@]}" PNG32:"$root/interface/waiting.png"

"${im[@]}" -size 128x128 xc:none -stroke '#e8f4ff' -strokewidth 4 -fill '#3a7bff' \
    -draw 'polygon 64,8 108,36 108,88 64,120 20,88 20,36' \
    -stroke none -fill '#2456c8' -draw 'polygon 64,12 104,38 104,86 64,116' \
    -font "$font" -pointsize 84 -gravity center -fill '#ffe066' -stroke '#7a5200' -strokewidth 3 \
    -annotate +0+2 '∞' PNG32:"$root/shop/mana_unlimited.png"
