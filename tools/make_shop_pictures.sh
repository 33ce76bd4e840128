#!/usr/bin/env bash
# Draws with ImageMagick the icons of the goods that the shop catalogue
# (data/shop/commodities.xml) names and that have no picture elsewhere, into
# data/resolution/1024x768/shop/, each 64x64 on a transparent ground:
#   mana.png             a blue crystal
#   key.png              a golden key
#   undo.png             a turning arrow
#   luck.png             a four-leaf clover
#   no_repetitions.png   two arrows crossed out
#   light1.png .. light3.png
#                        a lightning bolt with one, two or three sparks
#   pentagram_power.png  a five-pointed star in a ring
#   noads.png            the letters "AD" crossed out
#   bonuspack.png        a gift box with a ribbon
# and, 56x22, amount_badge.png: the dark rounded ground under the amount a
# purchase adds ("+1", "+24 h"), so that the yellow figure reads over a
# light icon.
# Running it again gives the same files (no time stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/shop"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time -size 64x64 xc:none)
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

"${im[@]}" -stroke '#e8f4ff' -strokewidth 3 -fill '#3a7bff' \
    -draw 'polygon 32,4 54,18 54,44 32,60 10,44 10,18' \
    -stroke none -fill '#2456c8' -draw 'polygon 32,6 52,19 52,43 32,58' \
    -fill '#bcd8ff' -draw 'polygon 20,18 32,9 32,26' PNG32:"$out/mana.png"

"${im[@]}" -stroke '#7a5200' -strokewidth 3 -fill '#f2c230' \
    -draw 'circle 20,32 20,18' -draw 'rectangle 30,28 58,36' \
    -draw 'rectangle 46,36 51,46' -draw 'rectangle 54,36 58,44' \
    -fill none -draw 'circle 20,32 20,25' PNG32:"$out/key.png"

# Over the top from the lower right, the head at the left pointing down.
# The band is a filled outline: ImageMagick 6 closes long stroked curves.
band() {  # inner and outer radius
    awk -v r="$1" -v R="$2" 'BEGIN {
        for (a = 60; a >= -180; a -= 10) printf "%.1f,%.1f ", 32 + R * cos(a * 0.0174533), 36 + R * sin(a * 0.0174533)
        for (a = -180; a <= 60; a += 10) printf "%.1f,%.1f ", 32 + r * cos(a * 0.0174533), 36 + r * sin(a * 0.0174533) }'
}
"${im[@]}" -stroke none -fill '#ffffff' -draw "polygon $(band 16 26)" -draw 'polygon 0,31 22,31 11,50' \
    -fill '#4a9a3a' -draw "polygon $(band 18 24)" -draw 'polygon 3,33 19,33 11,46' PNG32:"$out/undo.png"

"${im[@]}" -stroke '#1d5e1d' -strokewidth 2 -fill '#3cb043' \
    -draw 'circle 22,22 22,8' -draw 'circle 42,22 42,8' -draw 'circle 22,40 22,26' -draw 'circle 42,40 42,26' \
    -stroke '#1d5e1d' -strokewidth 4 -draw 'line 32,34 36,62' PNG32:"$out/luck.png"

"${im[@]}" -fill none -stroke '#f0f0f0' -strokewidth 5 \
    -draw 'line 8,24 48,24' -draw 'line 56,40 16,40' \
    -stroke none -fill '#f0f0f0' -draw 'polygon 46,14 60,24 46,34' -draw 'polygon 18,30 4,40 18,50' \
    -fill none -stroke '#e03030' -strokewidth 6 -draw 'line 10,56 54,8' PNG32:"$out/no_repetitions.png"

for level in 1 2 3; do
    sparks=()
    for spark in $(seq 1 "$level"); do
        sparks+=(-draw "circle $((44 + 0)),$((6 + spark * 12)) $((48 + 0)),$((6 + spark * 12))")
    done
    "${im[@]}" -stroke '#8a5a00' -strokewidth 2 -fill '#ffd83a' \
        -draw 'polygon 26,2 8,36 22,36 16,62 40,24 26,24 34,2' \
        -stroke none -fill '#fff4b0' "${sparks[@]}" PNG32:"$out/light$level.png"
done

"${im[@]}" -fill none -stroke '#c04aff' -strokewidth 4 -draw 'circle 32,32 32,4' \
    -fill '#f0d0ff' -stroke '#7a1fb0' -strokewidth 2 \
    -draw 'polygon 32,8 38,26 57,26 42,37 47,55 32,44 17,55 22,37 7,26 26,26' PNG32:"$out/pentagram_power.png"

"${im[@]}" -fill '#ffffff' -stroke '#404040' -strokewidth 1 -font "$font" -pointsize 30 -gravity center \
    -annotate +0+0 'AD' -gravity northwest \
    -fill none -stroke '#e03030' -strokewidth 6 -draw 'circle 32,32 32,4' -draw 'line 12,52 52,12' \
    PNG32:"$out/noads.png"

"${im[@]}" -stroke '#7a1010' -strokewidth 2 -fill '#d83a3a' -draw 'rectangle 8,26 56,60' \
    -fill '#e85050' -draw 'rectangle 4,18 60,28' \
    -stroke none -fill '#ffd83a' -draw 'rectangle 28,18 36,60' \
    -fill none -stroke '#ffd83a' -strokewidth 4 -draw 'ellipse 24,12 9,6 0,360' -draw 'ellipse 40,12 9,6 0,360' \
    PNG32:"$out/bonuspack.png"

convert -define png:exclude-chunks=date,time -size 56x22 xc:none \
    -fill 'rgba(24,14,40,0.88)' -stroke 'rgba(255,224,102,0.6)' -strokewidth 1 \
    -draw 'roundrectangle 0.5,0.5 55.5,21.5 10,10' PNG32:"$out/amount_badge.png"
