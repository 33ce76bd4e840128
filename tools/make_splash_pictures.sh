#!/usr/bin/env bash
# Draws the splash pictures with ImageMagick into
# data/resolution/1024x768/splash/, named by data/data/splash.xml and the
# splash layout: a small background stretched over the design size
# (1024x768), as the main menu's is, and the game's name in DejaVu Sans Bold
# on a picture of its own, drawn at its size. The background is drawn with the
# same drawing code as the main menu's, so the software renderer prepares
# that code while the game loads, and it decodes in a fraction of the time a
# full-size one takes. Running it again gives the same files (no time stamps
# are written).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/data/resolution/1024x768/splash"
font="$root/data/fonts/DejaVuSans-Bold.ttf"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# 256x192, a quarter of the design size each way: a deep teal to night-blue
# gradient with a soft gold glow where the name stands.
"${im[@]}" -size 256x192 gradient:'#0f4c5c-#1b2a49' \
    \( -size 256x192 xc:none -fill 'rgba(255,214,120,0.22)' -draw 'ellipse 128,90 83,30 0,360' -blur 0x10 \) \
    -composite -alpha off -depth 8 PNG24:"$out/splash_1.png"

# 800x200, placed at 112,290 of the design: the name in warm white with a
# dark shadow, and a thin line of subtitle, on transparency.
"${im[@]}" -size 1024x768 xc:none \
    -font "$font" -pointsize 96 -gravity center \
    -fill 'rgba(0,0,0,0.55)' -annotate +5-15 'Pellix Kavrin' \
    -fill '#fff3d6' -annotate +0-20 'Pellix Kavrin' \
    -pointsize 28 -fill '#bfe3ea' -annotate +0+70 'drop one element onto another' \
    +gravity -crop 800x200+112+290 +repage -depth 8 PNG32:"$out/splash_title.png"
