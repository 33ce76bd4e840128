#!/usr/bin/env bash
# Draws with ImageMagick the pictures of the mana counter into
# data/resolution/1024x768/interface/: the mana icon ("mana_icon.png", a
# blue crystal with a light edge) and the glow laid behind the number
# ("mana_glow.png", white, its coverage in the alpha alone so a tint colours
# it). Running it again gives the same files (no time stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/interface"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# 28x28: a six-sided crystal, darker on its right half.
"${im[@]}" -size 28x28 xc:none -stroke '#e8f4ff' -strokewidth 2 -fill '#3a7bff' \
    -draw 'polygon 14,2 24,9 24,19 14,26 4,19 4,9' \
    -stroke none -fill '#2456c8' -draw 'polygon 14,3 23,9 23,19 14,25' \
    -fill '#bcd8ff' -draw 'polygon 9,9 14,5 14,12' PNG32:"$out/mana_icon.png"

# 72x40: a soft white oval, strongest in the middle, faint enough (a third
# at most) that the white number drawn over it stays readable.
"${im[@]}" -size 72x40 xc:none -fill white -draw 'ellipse 36,20 28,13 0,360' \
    -channel A -blur 0x7 -evaluate multiply 0.35 +channel -channel RGB -evaluate set 100% +channel \
    PNG32:"$out/mana_glow.png"
