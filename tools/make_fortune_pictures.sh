#!/usr/bin/env bash
# Draws with ImageMagick the pictures of the wheel of fortune into
# data/resolution/1024x768/fortune/, on a transparent ground:
#   wheel.png       480x480, eight sectors in two alternating colours, sector
#                   k centred k x 45 degrees clockwise from the top, each
#                   with a dark plate for its prize picture, with a golden
#                   rim and a hub
#   arrow.png       40x72, the pointer: a red wedge pointing down, hinged at
#                   the top
#   star_full.png   48x48, a golden five-pointed star
#   star_empty.png  48x48, the same star as a grey outline
#   spin.png        64x64, a turning arrow around the letter "1", the extra spin
#   chest.png       64x64, a wooden chest with a golden lock
# Running it again gives the same files (no time stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/fortune"
mkdir -p "$out"
png=(-define png:exclude-chunks=date,time)
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# One sector as a polygon: the centre, then its arc from a - 22.5 to a + 22.5
# degrees (clockwise from the top).
sector() {  # k
    awk -v k="$1" 'BEGIN {
        printf "240,240 "
        for (d = -22.5; d <= 22.5; d += 2.5) {
            a = (k * 45 + d) * 0.0174533
            printf "%.1f,%.1f ", 240 + 226 * sin(a), 240 - 226 * cos(a)
        } }'
}
draw=()
for k in 0 1 2 3 4 5 6 7; do
    if (( k % 2 == 0 )); then fill='#2f6fd0'; else fill='#f0f4ff'; fi
    draw+=(-fill "$fill" -draw "polygon $(sector "$k")")
done
# A dark plate under each sector's prize picture (64x64 centred 168 from
# the hub), so that a white picture stands out from a pale sector and a
# dark one from a blue sector alike.
plates=()
for k in 0 1 2 3 4 5 6 7; do
    plates+=(-draw "$(awk -v k="$k" 'BEGIN {
        a = k * 45 * 0.0174533; x = 240 + 168 * sin(a); y = 240 - 168 * cos(a)
        printf "circle %.1f,%.1f %.1f,%.1f", x, y, x, y - 38 }')")
done
convert "${png[@]}" -size 480x480 xc:none -fill '#d9a520' -draw 'circle 240,240 240,2' \
    -stroke '#8a6410' -strokewidth 2 "${draw[@]}" \
    -fill '#27324d' -stroke '#d9a520' -strokewidth 2 "${plates[@]}" -stroke '#8a6410' \
    -fill '#d9a520' -draw 'circle 240,240 240,206' -fill '#8a6410' -draw 'circle 240,240 240,222' \
    -stroke none -fill '#d9a520' -draw 'circle 240,240 240,218' PNG32:"$out/wheel.png"

convert "${png[@]}" -size 40x72 xc:none -stroke '#5a0c0c' -strokewidth 3 -fill '#e02828' \
    -draw 'polygon 4,4 36,4 20,68' -stroke none -fill '#ff8a8a' -draw 'polygon 9,8 20,8 20,50' \
    -fill '#f2c230' -draw 'circle 20,10 20,4' PNG32:"$out/arrow.png"

star() {  # radius of the points, of the notches
    awk -v R="$1" -v r="$2" 'BEGIN {
        for (i = 0; i < 10; i++) {
            a = (i * 36) * 0.0174533
            rad = (i % 2 == 0) ? R : r
            printf "%.1f,%.1f ", 24 + rad * sin(a), 26 - rad * cos(a)
        } }'
}
convert "${png[@]}" -size 48x48 xc:none -stroke '#8a6410' -strokewidth 2 -fill '#ffd23a' \
    -draw "polygon $(star 22 9)" PNG32:"$out/star_full.png"
convert "${png[@]}" -size 48x48 xc:none -stroke '#9098a8' -strokewidth 3 -fill '#30343c80' \
    -draw "polygon $(star 21 9)" PNG32:"$out/star_empty.png"

ring() {  # inner and outer radius
    awk -v r="$1" -v R="$2" 'BEGIN {
        for (a = -60; a <= 220; a += 10) printf "%.1f,%.1f ", 32 + R * cos(a * 0.0174533), 32 + R * sin(a * 0.0174533)
        for (a = 220; a >= -60; a -= 10) printf "%.1f,%.1f ", 32 + r * cos(a * 0.0174533), 32 + r * sin(a * 0.0174533) }'
}
convert "${png[@]}" -size 64x64 xc:none -fill '#ffffff' -draw "polygon $(ring 19 29)" \
    -fill '#2faa4a' -draw "polygon $(ring 21 27)" -draw 'polygon 38,2 60,10 44,24' \
    -font "$font" -pointsize 26 -fill '#2faa4a' -gravity center -annotate +0+0 '1' PNG32:"$out/spin.png"

convert "${png[@]}" -size 64x64 xc:none -stroke '#4a2a0c' -strokewidth 3 -fill '#a8642a' \
    -draw 'roundrectangle 6,24 58,58 4,4' -fill '#c07a38' -draw 'roundrectangle 6,10 58,28 10,10' \
    -stroke none -fill '#f2c230' -draw 'rectangle 28,22 36,36' -fill '#4a2a0c' -draw 'circle 32,29 32,31' \
    PNG32:"$out/chest.png"
