#!/usr/bin/env bash
# Draws with ImageMagick the interface pictures of the check and radio
# buttons ("on" and "off"), of the tabs (normal and selected) and of the
# achievements' cards into
# data/resolution/1024x768/interface/. Running it again gives the same files
# (no time stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/interface"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# 32x32 check box: a pale rounded square with a plum rim; "on" adds a green
# tick.
box=(-size 32x32 xc:none -fill '#f4eefb' -stroke '#5a3c78' -strokewidth 2 -draw 'roundrectangle 2,2 29,29 6,6')
"${im[@]}" "${box[@]}" PNG32:"$out/check_off.png"
"${im[@]}" "${box[@]}" -fill none -stroke '#2f8a3c' -strokewidth 4 -draw 'stroke-linejoin round stroke-linecap round path "M 8,16 L 14,23 L 25,9"' \
    PNG32:"$out/check_on.png"

# 32x32 radio: a pale ring; "on" adds a gold dot with a dark rim.
ring=(-size 32x32 xc:none -fill '#f4eefb' -stroke '#5a3c78' -strokewidth 2 -draw 'circle 16,16 16,3')
"${im[@]}" "${ring[@]}" PNG32:"$out/radio_off.png"
"${im[@]}" "${ring[@]}" -fill '#f2c94c' -stroke '#8a5a10' -strokewidth 1.5 -draw 'circle 16,16 16,9' \
    PNG32:"$out/radio_on.png"

# 120x40 tabs, rounded at the top only: a muted one, and a lighter selected
# one with a gold line along its top.
tab() {
    "${im[@]}" -size 120x40 xc:none -fill "$1" -stroke "$2" -strokewidth 2 \
        -draw 'roundrectangle 1,1 118,50 10,10' "${@:3}" PNG32:"$out/$TAB_NAME"
}
TAB_NAME=tab.png tab '#4a3160' '#2a1838'
TAB_NAME=tab_selected.png tab '#8d6bb0' '#2a1838' -fill none -stroke '#f2c94c' -strokewidth 3 -draw 'line 10,3 109,3'

# 230x56 card, rounded at every corner in the tab's colours, stretched to
# twice its size for the rows of the achievements list.
"${im[@]}" -size 230x56 xc:none -fill '#4a3160' -stroke '#2a1838' -strokewidth 2 \
    -draw 'roundrectangle 1,1 228,54 10,10' PNG32:"$out/card.png"
