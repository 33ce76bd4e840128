#!/usr/bin/env bash
# Draws the splash pictures with ImageMagick into
# data/resolution/1024x768/splash/, named by data/data/splash.xml: the game's
# name in DejaVu Sans Bold on a gradient, full design size (1024x768).
# Running it again gives the same files (no time stamps are written).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/data/resolution/1024x768/splash"
font="$root/data/fonts/DejaVuSans-Bold.ttf"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# A deep teal to night-blue gradient, a soft gold glow behind the name, the
# name in warm white with a dark shadow, and a thin line of subtitle.
"${im[@]}" -size 1024x768 gradient:'#0f4c5c-#1b2a49' \
    \( -size 1024x768 xc:none -fill 'rgba(255,214,120,0.22)' -draw 'ellipse 512,360 330,120 0,360' -blur 0x40 \) \
    -composite \
    -font "$font" -pointsize 96 -gravity center \
    -fill 'rgba(0,0,0,0.55)' -annotate +5-15 'Pellix Kavrin' \
    -fill '#fff3d6' -annotate +0-20 'Pellix Kavrin' \
    -pointsize 28 -fill '#bfe3ea' -annotate +0+70 'drop one element onto another' \
    -alpha off -depth 8 PNG24:"$out/splash_1.png"
