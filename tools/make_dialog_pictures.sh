#!/usr/bin/env bash
# Draws the pictures of the message boxes, the hint dialog and the
# notification popup with ImageMagick into data/resolution/1024x768/:
#   message_box/semiblack.png  the half-transparent black that dims the screen
#   message_box/panel.png      the box's rounded panel (nine-slice, corners 32)
#   message_box/close.png      the round close button
#   shop/lightning.png         the mana crystal of price tags
#   hint/panel.png             the hint dialog's panel
#   hint/hint_1.png .. _3.png  the icons of the three hint levels
#   hint/hint_off.png          the icon of a level with no hint left
#   hint/hint_1_recharged.png, hint/hint_2_recharged.png
#                              the icons of "a hint has recharged" notifications
#   notification/panel.png     the popup's panel
#   notification/episode_unlocked.png
#                              the icon of "an episode is open" notifications
# Running it again gives the same files (no time stamps).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768"
mkdir -p "$root/message_box" "$root/shop" "$root/hint" "$root/notification"
im=(convert -define png:exclude-chunks=date,time)

# Black at alpha 128 of 255: any size will do, the dimmer stretches it.
"${im[@]}" -size 16x16 'xc:rgba(0,0,0,0.50196)' PNG32:"$root/message_box/semiblack.png"

# A deep blue panel with a light rim. Plain inside: most boxes have no
# title, and a band would stretch with the box's height into an empty strip.
"${im[@]}" -size 128x128 xc:none -fill '#1f3357' -stroke '#c9dcf5' -strokewidth 4 \
    -draw 'roundrectangle 3,3 124,124 28,28' PNG32:"$root/message_box/panel.png"

# A red disc with a white cross.
"${im[@]}" -size 52x52 xc:none -fill '#b8322c' -stroke '#f4d6d4' -strokewidth 3 \
    -draw 'circle 26,26 26,3' -stroke white -strokewidth 6 \
    -draw 'line 17,17 35,35' -draw 'line 35,17 17,35' PNG32:"$root/message_box/close.png"

# The mana crystal of shop/mana.png (make_shop_pictures.sh) at two thirds
# of its size on a 32x48 ground, so that a price in mana shows the mana's
# own picture; the file keeps the name the price tags ask for. Its darker
# face starts right of the middle, so the middle column is one colour.
"${im[@]}" -size 32x48 xc:none -stroke '#e8f4ff' -strokewidth 2 -fill '#3a7bff' \
    -draw 'polygon 16,5.5 30.5,14.8 30.5,31.9 16,42.5 1.5,31.9 1.5,14.8' \
    -stroke none -fill '#2456c8' -draw 'polygon 20,9.4 29.2,15.4 29.2,31.3 20,38.3' \
    -fill '#bcd8ff' -draw 'polygon 8.1,14.8 16,8.8 16,20' PNG32:"$root/shop/lightning.png"

# The hint dialog's panel, a dark teal nine-slice like the box's.
"${im[@]}" -size 128x128 xc:none -fill '#173f3f' -stroke '#bfeee8' -strokewidth 4 \
    -draw 'roundrectangle 3,3 124,124 28,28' PNG32:"$root/hint/panel.png"

# The level icons: a lamp-like disc with one, two or three rays.
for level in 1 2 3; do
    rays=""
    for ((i = 0; i < level; i++)); do
        x=$((20 + i * 12))
        rays+=" -draw 'line $x,6 $x,16'"
    done
    eval "\"\${im[@]}\" -size 64x64 xc:none -fill '#ffe066' -stroke '#8a6a00' -strokewidth 3 \
        -draw 'circle 32,38 32,18' -stroke '#ffe066' -strokewidth 4 $rays \
        PNG32:\"$root/hint/hint_$level.png\""
done
"${im[@]}" -size 64x64 xc:none -fill '#7b7b80' -stroke '#3c3c40' -strokewidth 3 \
    -draw 'circle 32,38 32,18' PNG32:"$root/hint/hint_off.png"

# Recharged: the level's icon over a green ring.
for level in 1 2; do
    "${im[@]}" -size 64x64 xc:none -fill none -stroke '#3fcf6a' -strokewidth 5 \
        -draw 'circle 32,32 32,4' "$root/hint/hint_$level.png" -gravity center -composite \
        PNG32:"$root/hint/hint_${level}_recharged.png"
done

# The popup's panel: a wide dark strip with rounded ends.
"${im[@]}" -size 96x64 xc:none -fill '#202833' -stroke '#e8c76a' -strokewidth 3 \
    -draw 'roundrectangle 2,2 93,61 24,24' PNG32:"$root/notification/panel.png"

# The icon of "an episode is open": a golden padlock whose shackle stands
# open, over a green ring like the recharged hints'.
"${im[@]}" -size 64x64 xc:none -fill none -stroke '#3fcf6a' -strokewidth 5 -draw 'circle 32,32 32,4' \
    -stroke '#c9ccd2' -strokewidth 5 -fill none -draw 'roundrectangle 26,6 46,38 10,10' \
    -stroke '#7a5200' -strokewidth 2 -fill '#f2c230' -draw 'roundrectangle 12,30 42,54 4,4' \
    -fill '#5a3a00' -stroke none -draw 'circle 27,40 27,37' -draw 'rectangle 26,40 28,48' \
    PNG32:"$root/notification/episode_unlocked.png"
