#!/usr/bin/env bash
# Draws the backgrounds of the portrait play screen with ImageMagick into
# data/resolution/1024x768/interface/: "bkg.jpg" behind the groups and
# "reaction_bkg.jpg", the same street at dusk, behind the reaction that the
# screen starts. Running it again gives the same files (metadata stripped).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/interface"
mkdir -p "$out"

# 512x384, stretched over the 1024x768 screen: a sky gradient over a row of
# dark house fronts with a few lit windows, softened so the tiles stay legible.
skyline() {
    local sky="$1" houses="$2" windows="$3" file="$4"
    convert -size 512x384 gradient:"$sky" \
        \( -size 512x384 xc:none -fill "$houses" \
           -draw 'rectangle 0,250 70,384' -draw 'rectangle 70,220 150,384' \
           -draw 'rectangle 150,270 230,384' -draw 'rectangle 230,200 300,384' \
           -draw 'rectangle 300,240 390,384' -draw 'rectangle 390,215 450,384' \
           -draw 'rectangle 450,260 512,384' \
           -fill "$windows" \
           -draw 'rectangle 20,270 30,282' -draw 'rectangle 95,240 105,252' \
           -draw 'rectangle 120,290 130,302' -draw 'rectangle 250,220 260,232' \
           -draw 'rectangle 270,260 280,272' -draw 'rectangle 330,262 340,274' \
           -draw 'rectangle 410,235 420,247' -draw 'rectangle 480,280 490,292' \
           -blur 0x1 \) \
        -composite -blur 0x2 -strip -quality 88 -sampling-factor 4:2:0 "$out/$file"
}

skyline '#2c4a6e-#9cb8cf' '#1d2433' '#f2d36b' bkg.jpg
skyline '#4a2456-#e08a5a' '#221826' '#ffe3a1' reaction_bkg.jpg
