#!/usr/bin/env bash
# Draws the pictures of the log's rows with ImageMagick into
# data/resolution/1024x768/reaction_log/: the rounded backings of a
# notification row (404x72) and of a reaction row (404x124, as tall as the
# element cards it shows at their own size), translucent navy with a pale
# rim, the "+" and "=" signs
# between the elements (24x24, white with a dark outline) and the list's
# mark of more rows below. Running it again gives the same files (no time
# stamps).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/reaction_log"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

"${im[@]}" -size 404x72 xc:none -fill '#1b2a4acc' -stroke '#9fc4ff' -strokewidth 2 \
    -draw "roundrectangle 1,1 402,70 14,14" PNG32:"$out/row.png"
"${im[@]}" -size 404x124 xc:none -fill '#1b2a4acc' -stroke '#9fc4ff' -strokewidth 2 \
    -draw "roundrectangle 1,1 402,122 14,14" PNG32:"$out/reaction_row.png"
# The "+" is one outlined shape: two outlined bars would lay the second
# bar's rim across the first, breaking its stroke into a "÷".
"${im[@]}" -size 24x24 xc:none -fill '#ffffff' -stroke '#203050' -strokewidth 1 \
    -draw "polygon 10,3 14,3 14,10 21,10 21,14 14,14 14,21 10,21 10,14 3,14 3,10 10,10" PNG32:"$out/plus.png"
"${im[@]}" -size 24x24 xc:none -fill '#ffffff' -stroke '#203050' -strokewidth 1 \
    -draw "rectangle 3,6 21,10" -draw "rectangle 3,14 21,18" PNG32:"$out/equals.png"
# The log's mark of more rows below, as wide as the log's list (444): the
# list draws it centred along its bottom edge, so the mark stands at the
# picture's right end, in the strip the rows (at most 404 wide) leave free,
# and covers none of their cards.
"${im[@]}" -size 444x24 xc:none -fill 'rgba(20,10,40,0.35)' -draw 'roundrectangle 408,0 439,23 8,8' \
    -fill '#f2c94c' -stroke '#8a5a10' -strokewidth 1.5 -draw 'polygon 412,6 435,6 423.5,19' \
    PNG32:"$out/arrow_down.png"
