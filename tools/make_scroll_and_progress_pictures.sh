#!/usr/bin/env bash
# Draws with ImageMagick the interface pictures of the scroll view (its
# default slider and arrows) and of the progress bars into
# data/resolution/1024x768/interface/. Running it again gives the same files
# (no time stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/interface"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# 12x64 slider: a pale rounded pill with a darker rim.
"${im[@]}" -size 12x64 xc:none -fill 'rgba(236,228,250,0.85)' -stroke 'rgba(90,60,120,0.9)' -strokewidth 1.5 \
    -draw 'roundrectangle 1,1 10,62 5,5' PNG32:"$out/scroller.png"

# 40x24 arrows pointing down (more below) and up: a gold chevron on a soft
# dark halo.
"${im[@]}" -size 40x24 xc:none -fill 'rgba(20,10,40,0.35)' -draw 'roundrectangle 0,0 39,23 10,10' \
    -fill '#f2c94c' -stroke '#8a5a10' -strokewidth 1.5 -draw 'polygon 8,6 32,6 20,19' \
    PNG32:"$out/arrow_shop_down.png"
"${im[@]}" "$out/arrow_shop_down.png" -flip PNG32:"$out/arrow_shop_up.png"

# 256x24 bar and its background: a green gradient with a light upper
# stripe, and a dark plum groove of the same shape.
"${im[@]}" -size 24x256 gradient:'#8fe07a-#2f8a3c' -rotate 90 \
    \( -size 256x24 xc:none -fill 'rgba(255,255,255,0.35)' -draw 'rectangle 0,3 255,8' \) -composite \
    \( -size 256x24 xc:black -fill white -draw 'roundrectangle 0,0 255,23 11,11' \) \
    -alpha off -compose copy_opacity -composite PNG32:"$out/progress_bar.png"
"${im[@]}" -size 256x24 xc:none -fill '#3a2347' -stroke '#1c0f25' -strokewidth 2 \
    -draw 'roundrectangle 1,1 254,22 11,11' PNG32:"$out/progress_bkg.png"

# 24x32 glow riding on the bar's end: a soft white spot.
"${im[@]}" -size 24x32 radial-gradient:'rgba(255,255,230,0.95)-rgba(255,255,230,0)' PNG32:"$out/progress_glow.png"

# 128x128 radial bar picture: an orange disc with a lighter ring, cut to
# its circle.
"${im[@]}" -size 128x128 xc:none -fill '#f08a24' -draw 'circle 64,64 64,1' \
    -fill '#ffd08a' -draw 'circle 64,64 64,22' -fill '#f08a24' -draw 'circle 64,64 64,34' \
    PNG32:"$out/progress_radial.png"
