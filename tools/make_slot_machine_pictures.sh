#!/usr/bin/env bash
# Draws with ImageMagick the pictures of the slot machine screen into
# data/resolution/1024x768/slot_machine/:
#   panel.png         1024x768, the cabinet: a dark red ground, a golden
#                     frame round the 3x3 window and a strip for the bets
#   cell.png          110x120, the frame of one symbol (its tile at its own
#                     size): a pale rounded rectangle
#   reel_0..3.png     110x360, a rolling reel: blurred stripes of symbol
#                     colours, shifted a third of a cell from frame to frame
#   glow.png          350x120, the glow over a winning line: a soft yellow bar
#   lever_up.png, lever_middle.png, lever_down.png
#                     60x300, the lever: a grey shaft and a red knob at the
#                     top, the middle and the bottom
#   score_up.png      120x48, the ground of a "+win" popup
#   log_panel.png     400x560, the ground of the log panel: opaque inside its
#                     rounded frame, since it slides in over the bets and
#                     the lever
# Running it again gives the same files (no time stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/slot_machine"
mkdir -p "$out"
png=(-define png:exclude-chunks=date,time)

convert -size 1024x768 xc:'#4a0d12' \
    -fill '#2a060a' -draw 'roundrectangle 150,110 520,480 18,18' \
    -fill none -stroke '#d9a630' -strokewidth 8 -draw 'roundrectangle 150,110 520,480 18,18' \
    -stroke none -fill '#35080d' -draw 'roundrectangle 540,110 700,480 14,14' \
    -fill '#d9a630' -draw 'rectangle 0,0 1024,12' -draw 'rectangle 0,756 1024,768' \
    "${png[@]}" "$out/panel.png"

convert -size 110x120 xc:none -fill '#f4ead2' -stroke '#b58b2a' -strokewidth 3 \
    -draw 'roundrectangle 3,3 106,116 12,12' "${png[@]}" "$out/cell.png"

colours=('#d94c4c' '#4c9ad9' '#5cc26b' '#e0c040' '#a064d0' '#e08a3a')
for f in 0 1 2 3; do
    draw=()
    for s in $(seq 0 8); do
        y=$(( (s * 40 + f * 37) % 360 - 30 ))
        c=${colours[$(( (s + f) % 6 ))]}
        draw+=(-fill "$c" -draw "roundrectangle 15,$y 95,$(( y + 28 )) 8,8")
    done
    convert -size 110x360 xc:'#f4ead2' "${draw[@]}" -motion-blur 0x12+90 \
        "${png[@]}" "$out/reel_$f.png"
done

convert -size 350x120 xc:none -fill '#fff27a80' -draw 'roundrectangle 4,20 346,100 30,30' \
    -blur 0x8 "${png[@]}" "$out/glow.png"

lever() {  # name, knob centre y
    convert -size 60x300 xc:none -fill '#9a9a9a' -stroke '#5a5a5a' -strokewidth 2 \
        -draw "rectangle 24,$1 36,290" -fill '#404040' -draw 'roundrectangle 10,270 50,296 6,6' \
        -fill '#d42a2a' -stroke '#7a0e0e' -draw "circle 30,$1 30,$(( $1 + 22 ))" \
        "${png[@]}" "$out/lever_$2.png"
}
lever 26 up
lever 140 middle
lever 250 down

convert -size 120x48 xc:none -fill '#2a060acc' -stroke '#d9a630' -strokewidth 3 \
    -draw 'roundrectangle 2,2 117,45 14,14' "${png[@]}" "$out/score_up.png"

convert -size 400x560 xc:none -fill '#2a060a' -stroke '#d9a630' -strokewidth 4 \
    -draw 'roundrectangle 2,2 397,557 16,16' "${png[@]}" "$out/log_panel.png"
