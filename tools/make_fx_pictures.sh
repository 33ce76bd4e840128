#!/usr/bin/env bash
# Draws the frames of the small idle effects with ImageMagick into
# data/resolution/1024x768/fx/: a six-frame sparkle (a four-pointed gold star
# with a white core that grows and fades, 64x64) and a four-frame blink (a
# pale blue eye that closes and opens again, 48x48). Running it again gives
# the same files (no time stamps).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/fx"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# The star's points reach r from the centre, its waist r/4; the core is r/3.
radii=(6 14 24 30 22 10)
for i in "${!radii[@]}"; do
    r=${radii[$i]}
    w=$((r / 4 > 1 ? r / 4 : 1))
    c=$((r / 3 > 1 ? r / 3 : 1))
    points="32,$((32 - r)) $((32 + w)),$((32 - w)) $((32 + r)),32 $((32 + w)),$((32 + w)) \
32,$((32 + r)) $((32 - w)),$((32 + w)) $((32 - r)),32 $((32 - w)),$((32 - w))"
    "${im[@]}" -size 64x64 xc:none -fill '#ffd84a' -draw "polygon $points" \
        -fill '#ffffff' -draw "circle 32,32 $((32 + c)),32" PNG32:"$out/sparkle_$i.png"
done

# Open, half shut, shut, half open: the lid is the ellipse's height.
heights=(18 9 2 9)
for i in "${!heights[@]}"; do
    h=${heights[$i]}
    "${im[@]}" -size 48x48 xc:none -fill '#8fd3ff' -stroke '#1d4e7a' -strokewidth 2 \
        -draw "ellipse 24,24 20,$h 0,360" PNG32:"$out/blink_$i.png"
done
