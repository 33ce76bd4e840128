#!/usr/bin/env bash
# Draws the pictures of the play menu with ImageMagick into
# data/resolution/1024x768/play_menu/, beside the layouts
# data/aspect/1024x768/play_menu.xml and main_game_menu.xml that name them.
# Running it again gives the same files (no time stamps are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/play_menu"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# 256x192, stretched over the whole 1024x768 screen: a deep teal to indigo
# gradient with two soft glows, one behind the entry column and one behind
# the right pane.
"${im[@]}" -size 256x192 gradient:'#12343b-#241a4a' \
    \( -size 256x192 xc:none -fill 'rgba(170,240,220,0.10)' -draw 'circle 36,60 36,100' \
       -fill 'rgba(255,220,170,0.08)' -draw 'circle 170,100 170,160' -blur 0x14 \) \
    -composite -alpha set PNG32:"$out/background.png"

# 260x72 entry of the left column: a plum face with a pale rim, and the
# same face lit in gold for the entry of the sub-screen shown.
"${im[@]}" -size 260x72 xc:none -fill '#4a2a5e' -stroke '#d9c6e8' -strokewidth 3 \
    -draw 'roundrectangle 2,2 257,69 18,18' PNG32:"$out/item.png"
"${im[@]}" -size 260x72 xc:none -fill '#b07d1e' -stroke '#fff1c4' -strokewidth 3 \
    -draw 'roundrectangle 2,2 257,69 18,18' PNG32:"$out/item_selected.png"

# 340x220, drawn at twice its size at the top of the main game's pane: a
# night sky over a green hill, a sun and three sparks; its upper rows are
# one flat colour, so any point there reads the same. The sun and the
# sparks stand between the title and the row of episode cards (from 125
# down), never behind a card.
"${im[@]}" -size 340x220 xc:'#1f3f73' -fill '#2f7d4a' -draw 'ellipse 170,250 260,110 0,360' \
    -fill '#f2c14e' -draw 'circle 290,82 290,64' \
    -fill '#fff7d6' -draw 'circle 70,96 70,99' -draw 'circle 120,70 120,72' -draw 'circle 240,100 240,103' \
    -alpha set PNG32:"$out/main_game.png"

# The main menu's gallery: three 200x150 pictures, one per way to play (the
# main game's green hill, the quests' winding road, the puzzles' jigsaw
# piece), on plum cards with a pale rim. The puzzles' picture is no padlock:
# a padlock on the tile would read as "locked" whatever the puzzles' state.
card=(-size 200x150 xc:none -fill '#3b2350' -stroke '#e8dcf2' -strokewidth 3 -draw 'roundrectangle 2,2 197,147 16,16')
"${im[@]}" "${card[@]}" -stroke none -fill '#2f7d4a' -draw 'ellipse 100,150 90,60 180,360' \
    -fill '#f2c14e' -draw 'circle 140,60 140,44' PNG32:"$out/gallery_main.png"
"${im[@]}" "${card[@]}" -stroke '#f2c14e' -strokewidth 8 -fill none \
    -draw 'bezier 30,130 90,20 110,140 170,30' PNG32:"$out/gallery_quests.png"
"${im[@]}" "${card[@]}" -stroke none -fill '#c9d3e6' -draw 'roundrectangle 62,42 132,112 6,6' \
    -draw 'circle 97,38 97,24' -draw 'circle 136,77 150,77' \
    -fill '#3b2350' -draw 'circle 62,77 74,77' -draw 'circle 97,116 97,104' PNG32:"$out/gallery_puzzles.png"

# Six 16x16 stars behind the gallery: soft white dots and four- and
# five-pointed sparks, tinted by the gallery as it draws them.
"${im[@]}" -size 16x16 xc:none -fill white -draw 'circle 8,8 8,3' -blur 0x1.5 PNG32:"$out/star_01.png"
"${im[@]}" -size 16x16 xc:none -fill white -draw 'circle 8,8 8,5' PNG32:"$out/star_02.png"
"${im[@]}" -size 16x16 xc:none -fill white -draw 'polygon 8,0 10,6 16,8 10,10 8,16 6,10 0,8 6,6' PNG32:"$out/star_03.png"
"${im[@]}" -size 16x16 xc:none -fill white -draw 'polygon 8,1 10,6 15,6 11,9 13,15 8,11 3,15 5,9 1,6 6,6' PNG32:"$out/star_04.png"
"${im[@]}" -size 16x16 xc:none -fill white -draw 'polygon 8,2 9,7 14,8 9,9 8,14 7,9 2,8 7,7' -blur 0x0.6 PNG32:"$out/star_05.png"
"${im[@]}" -size 16x16 xc:none -fill white -draw 'circle 8,8 8,6' -fill 'rgba(255,255,255,0.4)' -draw 'circle 8,8 8,1' PNG32:"$out/star_06.png"

# The gallery's page dots (14x14, lit gold or dim) and its arrows (40x40).
"${im[@]}" -size 14x14 xc:none -fill '#f2c14e' -draw 'circle 7,7 7,1' PNG32:"$out/dot_on.png"
"${im[@]}" -size 14x14 xc:none -fill 'rgba(232,220,242,0.45)' -draw 'circle 7,7 7,2' PNG32:"$out/dot_off.png"
"${im[@]}" -size 40x40 xc:none -fill '#e8dcf2' -draw 'polygon 28,6 10,20 28,34' PNG32:"$out/arrow_prev.png"
"${im[@]}" -size 40x40 xc:none -fill '#e8dcf2' -draw 'polygon 12,6 30,20 12,34' PNG32:"$out/arrow_next.png"

# 680x440 pictures of the quests' and the puzzles' panes, drawn at twice
# their size like the main game's: a dusk road, and a jigsaw piece. Both
# keep clear of the rows of episode names and their buttons (x 10 to 290,
# y 40 to 200 here): the road winds up the right edge; the piece, below the
# puzzles' three rows, is drawn barely lighter than its ground, a backdrop
# and not a light tile that reads as a button to press.
"${im[@]}" -size 340x220 xc:'#2a2350' -stroke '#f2c14e' -strokewidth 8 -fill none \
    -draw 'bezier 316,220 334,160 298,100 322,36' -alpha set PNG32:"$out/quests.png"
"${im[@]}" -size 340x220 xc:'#1d2a3a' -fill '#26374b' -draw 'roundrectangle 140,140 200,200 6,6' \
    -draw 'circle 170,136 170,124' -draw 'circle 204,170 216,170' \
    -fill '#1d2a3a' -draw 'circle 140,170 150,170' -draw 'circle 170,204 170,194' -alpha set PNG32:"$out/puzzles.png"

# A small reset button's face (48x48): a round arrow on red.
"${im[@]}" -size 48x48 xc:none -fill '#a23b3b' -stroke '#f5dede' -strokewidth 2 -draw 'circle 24,24 24,3' \
    -fill none -stroke white -strokewidth 4 -draw 'arc 12,12 36,36 40,320' PNG32:"$out/reset.png"

# 1100x170 backdrop of the main menu's gallery, wider than the screen so
# that it can drift with the gallery: a band fading out at its top and
# bottom, with three soft glows.
"${im[@]}" -size 1100x170 xc:none -fill 'rgba(36,26,74,0.55)' -draw 'rectangle 0,20 1099,149' \
    -fill 'rgba(170,240,220,0.12)' -draw 'circle 220,85 220,150' -draw 'circle 820,85 820,140' \
    -fill 'rgba(255,220,170,0.10)' -draw 'circle 520,85 520,155' -blur 0x16 PNG32:"$out/gallery_backdrop.png"
