#!/usr/bin/env bash
# Draws with ImageMagick the pictures of the reaction screens into
# data/resolution/1024x768/interface/: the pentagram behind the flight in
# three strengths of light ("pentagram_03_1.png" full, "_2" dimmer, "_3"
# nearly out) and the rays turned behind a new element on the result screen
# ("new_element.png", white so a tint colours it). Running it again gives the
# same files (no time stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/interface"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# The five points of a star of radius r about (c, c), every second point
# joined, starting straight up.
star() {
    local c="$1" r="$2"
    python3 - "$c" "$r" <<'PY'
import math, sys
c, r = float(sys.argv[1]), float(sys.argv[2])
points = [(c + r * math.sin(math.radians(144 * k)), c - r * math.cos(math.radians(144 * k))) for k in range(5)]
print(" ".join("%.1f,%.1f" % p for p in points))
PY
}

# 256x256: a ring and a five-pointed star in one stroke, with a soft glow.
pentagram() {  # digit, stroke colour, glow colour
    local digit="$1" stroke="$2" glow="$3"
    "${im[@]}" -size 256x256 xc:none \
        -stroke "$glow" -strokewidth 14 -fill none -draw "circle 128,128 128,12" \
        -draw "polygon $(star 128 112)" -channel A -blur 0x6 +channel \
        -stroke "$stroke" -strokewidth 4 -fill none -draw "circle 128,128 128,14" \
        -draw "polygon $(star 128 112)" PNG32:"$out/pentagram_03_$digit.png"
}
pentagram 1 '#fff6c8' '#ffd24a'
pentagram 2 '#e8d8a0' '#b08a2a'
pentagram 3 '#a08c70' '#5a3a20'

# 320x320: white rays from the centre, fading towards their ends.
rays=()
for k in $(seq 0 11); do
    a=$((k * 30))
    rays+=(-draw "path 'M 160,160 L $(python3 -c "import math;a=math.radians($a);print('%.1f,%.1f L %.1f,%.1f' % (160+155*math.cos(a-0.09),160+155*math.sin(a-0.09),160+155*math.cos(a+0.09),160+155*math.sin(a+0.09)))") Z'")
done
"${im[@]}" -size 320x320 xc:none -fill white -stroke none "${rays[@]}" \
    \( -size 320x320 radial-gradient:white-none \) -compose DstIn -composite \
    -channel A -evaluate multiply 0.8 +channel PNG32:"$out/new_element.png"
