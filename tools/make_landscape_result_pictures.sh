#!/usr/bin/env bash
# Draws with ImageMagick the pictures of the landscape result screen into
# data/resolution/1024x768/interface/: the rainbow arc behind the row of
# results ("landscape_rainbow.png"), the light that turns behind it
# ("landscape_light.png", soft white beams) and the backdrop under both
# ("landscape_result_bkg.jpg", a dark blue gradient). Running it again gives
# the same files (no time stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/interface"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# 800x400: seven bands of an arc about the bottom centre, outermost red.
args=()
radius=390
for colour in '#ff4a4a' '#ff9a3a' '#ffe04a' '#5ad25a' '#4aa8ff' '#5a5aff' '#b05aff'; do
    args+=(-stroke "$colour" -draw "circle 400,400 400,$((400 - radius))")
    radius=$((radius - 18))
done
"${im[@]}" -size 800x800 xc:none -fill none -strokewidth 18 "${args[@]}" -crop 800x400+0+0 +repage \
    -channel A -evaluate multiply 0.75 +channel PNG32:"$out/landscape_rainbow.png"

# 512x512: sixteen soft white beams from the centre.
beams=()
for k in $(seq 0 15); do
    beams+=(-draw "polygon 256,256 $(python3 -c "
import math
a = math.radians($k * 22.5)
w = math.radians(4)
r = 250
print('%.1f,%.1f %.1f,%.1f' % (256 + r * math.cos(a - w), 256 + r * math.sin(a - w),
                               256 + r * math.cos(a + w), 256 + r * math.sin(a + w)))")")
done
"${im[@]}" -size 512x512 xc:none -fill '#ffffffa0' -stroke none "${beams[@]}" \
    -channel A -blur 0x4 +channel PNG32:"$out/landscape_light.png"

convert -size 1024x768 gradient:'#1a2a4a'-'#06101e' -strip -quality 90 "$out/landscape_result_bkg.jpg"
