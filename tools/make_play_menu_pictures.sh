#!/usr/bin/env bash
# Draws the pictures of the play menu with ImageMagick into
# data/resolution/1024x768/play_menu/, beside the layouts
# data/aspect/1024x768/play_menu.xml and main_game_menu.xml that name them.
# Running it again gives the same files (no time stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/play_menu"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# 256x192, stretched over the whole 1024x768 screen: a deep teal to indigo
# gradient with two soft glows, one behind the entry column and one behind
# the right pane.
"${im[@]}" -size 256x192 gradient:'#12343b-#241a4a' \
    \( -size 256x192 xc:none -fill 'rgba(170,240,220,0.10)' -draw 'circle 36,60 36,100' \
       -fill 'rgba(255,220,170,0.08)' -draw 'circle 170,100 170,160' -blur 0x14 \) \
    -composite -alpha set PNG32:"$out/background.png"

# 260x72 entry of the left column: a plum face with a pale rim, and the
# same face lit in gold for the entry of the sub-screen shown.
"${im[@]}" -size 260x72 xc:none -fill '#4a2a5e' -stroke '#d9c6e8' -strokewidth 3 \
    -draw 'roundrectangle 2,2 257,69 18,18' PNG32:"$out/item.png"
"${im[@]}" -size 260x72 xc:none -fill '#b07d1e' -stroke '#fff1c4' -strokewidth 3 \
    -draw 'roundrectangle 2,2 257,69 18,18' PNG32:"$out/item_selected.png"

# 340x220, drawn at twice its size at the top of the main game's pane: a
# night sky over a green hill, a low sun and three sparks; its upper rows
# are one flat colour, so any point there reads the same.
"${im[@]}" -size 340x220 xc:'#1f3f73' -fill '#2f7d4a' -draw 'ellipse 170,250 260,110 0,360' \
    -fill '#f2c14e' -draw 'circle 250,150 250,126' \
    -fill '#fff7d6' -draw 'circle 70,96 70,99' -draw 'circle 120,120 120,122' -draw 'circle 300,90 300,93' \
    -alpha set PNG32:"$out/main_game.png"
