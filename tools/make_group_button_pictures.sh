#!/usr/bin/env bash
# Draws with ImageMagick the pictures of the group buttons into
# data/resolution/1024x768/interface/: the halo laid over a group tile
# ("group_select.png", white, tinted with the group's colour when drawn) and
# the "new" badges for one, two and three or more unseen elements
# ("new1.png" .. "new3.png"). Running it again gives the same files (no time
# stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/interface"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# 160x160 halo for a 128x128 tile: a soft white rim that reaches 16 units
# beyond the tile on every side, clear in the middle so the tile shows.
# White throughout, coverage alone in the alpha: the group's colour tints it
# evenly.
"${im[@]}" -size 160x160 xc:none -fill none -stroke white -strokewidth 10 \
    -draw 'roundrectangle 11,11 148,148 20,20' -channel A -blur 0x5 +channel \
    \( -size 160x160 xc:none -fill none -stroke white -strokewidth 3 -draw 'roundrectangle 14,14 145,145 18,18' \) \
    -compose over -composite -channel RGB -evaluate set 100% +channel PNG32:"$out/group_select.png"

# 40x40 badges: a red disc with a light rim and the count in white.
badge() {
    "${im[@]}" -size 40x40 xc:none -fill '#d8342c' -stroke '#fff3e0' -strokewidth 3 -draw 'circle 20,20 20,3' \
        -font "$bold" -pointsize "$2" -fill white -stroke none -gravity center -annotate +0+1 "$1" \
        PNG32:"$out/$3"
}
badge 1 20 new1.png
badge 2 20 new2.png
badge 3+ 16 new3.png
