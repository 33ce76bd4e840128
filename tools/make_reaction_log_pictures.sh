#!/usr/bin/env bash
# Draws the pictures of a reaction row of the log with ImageMagick into
# data/resolution/1024x768/reaction_log/: the row's rounded backing
# (404x72, translucent navy with a pale rim), and the "+" and "=" signs
# between the elements (24x24, white with a dark outline). Running it again
# gives the same files (no time stamps).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/reaction_log"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

"${im[@]}" -size 404x72 xc:none -fill '#1b2a4acc' -stroke '#9fc4ff' -strokewidth 2 \
    -draw "roundrectangle 1,1 402,70 14,14" PNG32:"$out/row.png"
# The "+" is one outlined shape: two outlined bars would lay the second
# bar's rim across the first, breaking its stroke into a "÷".
"${im[@]}" -size 24x24 xc:none -fill '#ffffff' -stroke '#203050' -strokewidth 1 \
    -draw "polygon 10,3 14,3 14,10 21,10 21,14 14,14 14,21 10,21 10,14 3,14 3,10 10,10" PNG32:"$out/plus.png"
"${im[@]}" -size 24x24 xc:none -fill '#ffffff' -stroke '#203050' -strokewidth 1 \
    -draw "rectangle 3,6 21,10" -draw "rectangle 3,14 21,18" PNG32:"$out/equals.png"
