#!/usr/bin/env bash
# Draws the pictures of the main menu with ImageMagick into
# data/resolution/1024x768/main_menu/, beside the layout
# data/aspect/1024x768/main_menu.xml that names them. Running it again gives
# the same files (no time stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/main_menu"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# 256x192, stretched over the whole 1024x768 screen: a night-blue to plum
# gradient with a few soft glows.
"${im[@]}" -size 256x192 gradient:'#1b2a49-#3b1f4f' \
    \( -size 256x192 xc:none -fill 'rgba(255,236,190,0.10)' -draw 'circle 52,40 52,74' \
       -fill 'rgba(150,210,255,0.08)' -draw 'circle 210,60 210,106' \
       -fill 'rgba(255,190,240,0.07)' -draw 'circle 128,150 128,200' -blur 0x14 \) \
    -composite -alpha set PNG32:"$out/background.png"

# 48x48 nine-slice frame of the title panel: corners of 16x16 with a rounded
# gold border, a plum centre, transparent outside the rounding.
"${im[@]}" -size 48x48 xc:none -fill '#5a2d6e' -stroke '#e8b84a' -strokewidth 3 \
    -draw 'roundrectangle 1,1 46,46 10,10' PNG32:"$out/panel.png"

# 64x64 emblem fitted into the title panel: a gold disc with four blue
# moons on its diagonals.
"${im[@]}" -size 64x64 xc:none -fill '#f2d36b' -draw 'circle 32,32 32,3' \
    -fill '#7ec8e3' -draw 'circle 15,15 15,20' -draw 'circle 49,15 49,20' \
    -draw 'circle 15,49 15,54' -draw 'circle 49,49 49,54' \
    -fill '#fff4c8' -draw 'circle 32,32 32,26' PNG32:"$out/emblem.png"

# 256x128 ribbon filling the band under the panel: orange hems, a teal middle
# with pale diamonds; filled into its band, only the middle rows show.
"${im[@]}" -size 256x128 xc:'#e07a2e' -fill '#2e8c8c' -draw 'rectangle 0,32 255,95' \
    -fill '#f4e3b0' -draw 'polygon 32,52 44,64 32,76 20,64' -draw 'polygon 96,52 108,64 96,76 84,64' \
    -draw 'polygon 160,52 172,64 160,76 148,64' -draw 'polygon 224,52 236,64 224,76 212,64' \
    -alpha set PNG32:"$out/ribbon.png"

# 128x128 flourish for the bottom left corner (mirrored for the right one):
# a lavender quarter disc around a darker one, with three pale seeds.
"${im[@]}" -size 128x128 xc:none -fill '#c9a0dc' -draw 'circle 0,128 0,8' \
    -fill '#8e5fa8' -draw 'circle 0,128 0,48' \
    -fill '#f1e4f7' -draw 'circle 96,50 96,56' -draw 'circle 70,30 70,35' -draw 'circle 40,18 40,22' \
    PNG32:"$out/corner.png"

# 48x48 nine-slice band that the teaser lays under its caption, over the
# ribbon: a dark, mostly opaque rounded strip, so that the white line reads
# as well over the pale diamonds as over the teal.
"${im[@]}" -size 48x48 xc:none -fill 'rgba(18,22,44,0.82)' \
    -draw 'roundrectangle 0,0 47,47 12,12' PNG32:"$out/caption_band.png"
