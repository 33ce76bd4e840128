#!/usr/bin/env bash
# Draws the pictures of the series' showcase with ImageMagick: the hub's
# tiles and the detail screen's logos, icons, screenshots and buttons into
# data/resolution/1024x768/universe/, and the shipped featured banner into
# data/resolution/1024x768/featured/. The universe files of the language
# folders (localization/*/universe/universe.json) and the banner list
# (featured/feature.xml) name them. Running it again gives the same files.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/data/resolution/1024x768/universe"
featured="$root/data/resolution/1024x768/featured"
font="$root/data/fonts/DejaVuSans-Bold.ttf"
mkdir -p "$out" "$featured"
im=(convert -define png:exclude-chunks=date,time)

# One colour pair and one title per game of the series, in the order of the
# ids "uni_game1" to "uni_game5".
titles=('Pellix Morv' 'Pellix Sarnet' 'Pellix Keep' 'Pellix Feldwyn' 'Pellix Yarrowby')
darks=('#1d3b2a' '#2a2350' '#4a2a18' '#173a4a' '#3d1838')
lights=('#7fd18b' '#a99bf2' '#f0a35e' '#6fd0e8' '#e58ad0')

# A game's motif: a ring of five discs around a bigger one, the series' way
# of showing elements meeting; drawn at the given centre and radius.
motif() {
    local cx=$1 cy=$2 r=$3 fill=$4
    local draw="circle $cx,$cy $((cx + r / 3)),$cy"
    local dx=(0 95 59 -59 -95) dy=(-100 -31 81 81 -31)
    for i in 0 1 2 3 4; do
        local x=$((cx + dx[i] * r / 100)) y=$((cy + dy[i] * r / 100))
        draw+=" circle $x,$y $((x + r / 6)),$y"
    done
    printf '%s\n' -fill "$fill" -draw "$draw"
}

for n in 1 2 3 4 5; do
    i=$((n - 1))
    title=${titles[i]}
    dark=${darks[i]}
    light=${lights[i]}

    # 288x144 tile banner: the game's colours, its motif on the left and its
    # title on the right; the middle of the right half is plain (the window
    # test reads a texel there).
    mapfile -t shape < <(motif 64 72 52 "$light")
    "${im[@]}" -size 288x144 gradient:"$dark-#0b0b14" "${shape[@]}" \
        -stroke "$light" -strokewidth 3 -fill none -draw 'roundrectangle 2,2 285,141 12,12' -stroke none \
        -font "$font" -pointsize 20 -fill '#fff7e0' -gravity northwest -annotate +128+22 "${title% *}" \
        -pointsize 24 -fill "$light" -annotate +128+48 "${title#* }" \
        \( -size 288x144 xc:none -fill white -draw 'roundrectangle 0,0 287,143 13,13' \) \
        -compose DstIn -composite PNG32:"$out/banner_$n.png"

    # 400x96 title logo over the detail screen and a 96x96 icon beside the
    # descriptions.
    "${im[@]}" -size 400x96 xc:none -fill "$dark" -stroke "$light" -strokewidth 3 \
        -draw 'roundrectangle 2,2 397,93 20,20' -stroke none \
        -font "$font" -pointsize 40 -fill '#fff7e0' -gravity center -annotate +0+0 "$title" \
        PNG32:"$out/logo_$n.png"
    mapfile -t shape < <(motif 48 48 34 "$light")
    "${im[@]}" -size 96x96 xc:none -fill "$dark" -draw 'roundrectangle 0,0 95,95 18,18' "${shape[@]}" \
        PNG32:"$out/icon_$n.png"

    # Two 240x180 scenes of play: a board of the game's colour with pairs of
    # elements about to meet.
    for s in 1 2; do
        mapfile -t shape < <(motif $((60 + 60 * s)) 90 $((40 + 10 * s)) "$light")
        "${im[@]}" -size 240x180 gradient:"$dark-#101018" "${shape[@]}" \
            -fill 'rgba(255,255,255,0.25)' -draw "rectangle 0,150 239,179" \
            -stroke '#fff7e0' -strokewidth 2 -fill none -draw 'rectangle 1,1 238,178' \
            PNG32:"$out/screen_${n}_$s.png"
    done
done

# 200x48 mark of the series under the detail screen's descriptions, one per
# language (the universe file of each language names its own).
series_mark() {
    "${im[@]}" -size 200x48 xc:none -font "$font" -pointsize 22 -fill '#f2d36b' -gravity center \
        -annotate +0+0 "$1" PNG32:"$out/$2"
}
series_mark 'Pellix series' series_mark.png
series_mark 'Серия Pellix' series_mark_ru.png

# Link buttons of the tiles, drawn as pictograms so that no language shows:
# the store (a bag, 120x44), the game's page (a globe, 80x44) and its film
# (a play mark, 76x44); each with a larger twin for the detail screen.
"${im[@]}" -size 120x44 xc:none -fill '#2e8c4a' -stroke '#bff0c8' -strokewidth 2 \
    -draw 'roundrectangle 1,1 118,42 10,10' -stroke none -fill '#fff7e0' \
    -draw 'rectangle 46,16 74,36' -fill none -stroke '#fff7e0' -strokewidth 3 -draw 'arc 52,6 68,26 180,360' \
    PNG32:"$out/but_store.png"
"${im[@]}" -size 240x72 xc:none -fill '#2e8c4a' -stroke '#bff0c8' -strokewidth 3 \
    -draw 'roundrectangle 2,2 237,69 16,16' -stroke none -fill '#fff7e0' \
    -draw 'rectangle 96,26 144,60' -fill none -stroke '#fff7e0' -strokewidth 4 -draw 'arc 106,10 134,42 180,360' \
    PNG32:"$out/but_store_main.png"
"${im[@]}" -size 80x44 xc:none -fill '#2d5f8c' -stroke '#c0dcf5' -strokewidth 2 \
    -draw 'roundrectangle 1,1 78,42 10,10' -fill none -stroke '#fff7e0' -strokewidth 2 \
    -draw 'circle 40,22 40,8' -draw 'ellipse 40,22 6,14 0,360' -draw 'line 26,22 54,22' \
    PNG32:"$out/but_site.png"
"${im[@]}" -size 64x64 xc:none -fill '#2d5f8c' -stroke '#c0dcf5' -strokewidth 2 \
    -draw 'roundrectangle 1,1 62,62 12,12' -fill none -stroke '#fff7e0' -strokewidth 3 \
    -draw 'circle 32,32 32,12' -draw 'ellipse 32,32 9,20 0,360' -draw 'line 12,32 52,32' \
    PNG32:"$out/site_big.png"
"${im[@]}" -size 76x44 xc:none -fill '#8c2d3a' -stroke '#f5c0c8' -strokewidth 2 \
    -draw 'roundrectangle 1,1 74,42 10,10' -stroke none -fill '#fff7e0' -draw 'polygon 30,10 52,22 30,34' \
    PNG32:"$out/but_film.png"
"${im[@]}" -size 64x64 xc:none -fill '#8c2d3a' -stroke '#f5c0c8' -strokewidth 2 \
    -draw 'roundrectangle 1,1 62,62 12,12' -stroke none -fill '#fff7e0' -draw 'polygon 24,16 48,32 24,48' \
    PNG32:"$out/film_big.png"

# Platform badges (32x32 on the tiles, 64x64 on the detail screen): a
# desktop screen, a tablet and a phone, pale on slate.
badge() {
    local name=$1 size=$2 draw=$3
    "${im[@]}" -size ${size}x${size} xc:none -fill '#39424e' -draw "roundrectangle 0,0 $((size - 1)),$((size - 1)) $((size / 5)),$((size / 5))" \
        -fill none -stroke '#e6edf5' -strokewidth $((size / 16)) -draw "$draw" PNG32:"$out/$name.png"
}
badge pl_desktop 32 'rectangle 6,7 25,20 line 16,21 16,25 line 10,25 22,25'
badge pl_desktop_big 64 'rectangle 12,14 51,40 line 32,42 32,50 line 20,50 44,50'
badge pl_tablet 32 'roundrectangle 8,5 23,26 2,2 point 16,24'
badge pl_tablet_big 64 'roundrectangle 16,10 47,53 4,4 point 32,48'
badge pl_phone 32 'roundrectangle 11,6 20,25 2,2'
badge pl_phone_big 64 'roundrectangle 22,12 41,51 4,4'

# The shipped featured banner, 320x128: the third game of the series, its
# motif on the left, its title and an arrow inviting a look on the right.
mapfile -t shape < <(motif 64 64 46 "${lights[2]}")
"${im[@]}" -size 320x128 gradient:"${darks[2]}-#120a06" "${shape[@]}" \
    -stroke "${lights[2]}" -strokewidth 4 -fill none -draw 'roundrectangle 2,2 317,125 14,14' -stroke none \
    -font "$font" -pointsize 22 -fill '#fff7e0' -gravity northwest -annotate +132+18 'Pellix' \
    -pointsize 30 -fill "${lights[2]}" -annotate +132+44 'Keep' \
    -fill '#fff7e0' -draw 'polygon 268,92 300,104 268,116' \
    \( -size 320x128 xc:none -fill white -draw 'roundrectangle 0,0 319,127 15,15' \) \
    -compose DstIn -composite PNG32:"$featured/castr_banner.png"
