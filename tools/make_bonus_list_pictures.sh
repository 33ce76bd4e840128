#!/usr/bin/env bash
# Draws with ImageMagick the fallback pictures of the free-mana bonus list into
# data/resolution/1024x768/shop_money/: "sign_viewads.png", the row icon of a
# bonus whose own icon is missing (a round sign with a play triangle), and
# "energy_slot_free.png", the box picture of a bonus whose downloaded picture
# is missing (a rounded slot with a plus). Running it again gives the same
# files (no time stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/shop_money"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# 64x64: a blue disc with a light rim and a white play triangle.
"${im[@]}" -size 64x64 xc:none -stroke '#e8f4ff' -strokewidth 3 -fill '#2f6fd8' \
    -draw 'circle 32,32 32,4' -stroke none -fill white -draw 'polygon 25,19 47,32 25,45' \
    PNG32:"$out/sign_viewads.png"

# 96x96: a dark rounded slot with a dashed edge and a green plus.
"${im[@]}" -size 96x96 xc:none -stroke '#9fb8d8' -strokewidth 3 -fill '#22324a' \
    -draw 'roundrectangle 4,4 91,91 14,14' -stroke none -fill '#5ad06a' \
    -draw 'rectangle 42,24 53,71' -draw 'rectangle 24,42 71,53' \
    PNG32:"$out/energy_slot_free.png"
