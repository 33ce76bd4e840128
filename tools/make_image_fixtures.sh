#!/usr/bin/env bash
# Makes the small pictures the image tests decode, with ImageMagick, into
# tests/kit/fixtures/. Running it again gives the same files (no time stamps
# or other variable chunks are written).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/kit/fixtures"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)

# 5x3, every pixel a different colour, half transparent: 8-bit RGBA.
"${im[@]}" -size 5x3 xc:black -channel R -fx 'i/4' -channel G -fx 'j/2' -channel B -fx '(i+j)/6' +channel \
    -alpha set -channel A -evaluate set 50% +channel -fill 'rgba(0,200,40,0.25)' -draw 'point 0,0' \
    PNG32:"$out/half.png"
# The same bytes under a name whose extension says nothing.
cp "$out/half.png" "$out/half.png_2"

# A palette with a fully transparent entry: colour type 3 with tRNS.
"${im[@]}" -size 4x3 xc:'#3366cc' -fill '#ffcc00' -draw 'point 1,0' -fill '#ffcc00' -draw 'point 2,2' \
    -fill none -draw 'color 3,1 point' PNG8:"$out/palette.png"

# Grey without alpha (colour type 0) and grey with alpha (colour type 4).
"${im[@]}" -size 2x6 gradient:black-white -rotate 90 -colorspace Gray -define png:color-type=0 \
    -define png:bit-depth=8 "$out/grey.png"
"${im[@]}" -size 2x6 gradient:black-white -rotate 90 -colorspace Gray -alpha set -channel A -evaluate set 40% \
    +channel -define png:color-type=4 -define png:bit-depth=8 "$out/greyalpha.png"

# An opaque RGB picture (colour type 2).
"${im[@]}" -size 2x4 gradient:'#102030-#f0e0d0' -rotate 90 PNG24:"$out/opaque.png"

# A photograph-like JPEG.
convert -size 8x6 xc:black -channel R -fx 'i/7' -channel G -fx 'j/5' -channel B -fx '0.5' +channel \
    -quality 90 -sampling-factor 1x1 "$out/photo.jpg"

# 7x5 of one colour: shrunk by 2 it must be 4x3 of the same colour.
"${im[@]}" -size 7x5 xc:'#4080c0' PNG24:"$out/seven.png"

# Not a picture at all, and a PNG cut short.
printf 'just text, no picture\n' > "$out/not_a_picture.png"
head -c 60 "$out/half.png" > "$out/truncated.png"

# 512x256 of one colour for the design-size tests of scaling images.
media="$(cd "$(dirname "$0")/.." && pwd)/tests/media/fixtures"
mkdir -p "$media"
"${im[@]}" -size 512x256 xc:'#336699' PNG24:"$media/wide.png"

# Picture sets of the image cache tests, one colour per file so a test can
# tell which file was read: "full" is set 0 (scale 1), "half" holds pictures
# at half size (scale 2).
cache="$media/cache/resolution"
mkdir -p "$cache/full" "$cache/half"
"${im[@]}" -size 8x4 xc:'#c03020' PNG24:"$cache/full/both.png"
"${im[@]}" -size 4x2 xc:'#2040c0' PNG24:"$cache/half/both.png"
"${im[@]}" -size 4x2 xc:'#20a040' PNG24:"$cache/half/only_half.png"
"${im[@]}" -size 8x4 xc:'#8040a0' PNG24:"$cache/full/full_only.png"
# Only the reduced variant exists.
"${im[@]}" -size 4x2 xc:'#a0a020' PNG24:"$cache/full/reduced.png_2"
# Every texel different and half transparent, for reading uploads back.
"${im[@]}" -size 6x4 gradient:'#ff000080-#0000ff40' -channel G -fx 'i/5' +channel PNG32:"$cache/full/pattern.png"

# 256x256, for texture coordinates of the vertex buffer.
"${im[@]}" -size 256x256 xc:'#ffffff' PNG24:"$media/square256.png"

# Pictures of the image widget tests: the image folder "full" of the layout
# fixtures, mirroring their layout folder.
ui="$(cd "$(dirname "$0")/.." && pwd)/tests/ui/fixtures/resolution/full/pics"
mkdir -p "$ui"
"${im[@]}" -size 40x20 xc:'#40a060' PNG24:"$ui/wide.png"
"${im[@]}" -size 30x30 xc:'#6040a0' PNG24:"$ui/square30.png"
# The same square with an alpha channel: once all opaque, once half see-through.
"${im[@]}" -size 30x30 xc:'#6040a0' PNG32:"$ui/square30_rgba.png"
"${im[@]}" -size 30x30 xc:'#6040a080' PNG32:"$ui/square30_half.png"

# Inline pictures of the text layout tests: one taller than a line, one
# smaller than a line.
text="$media/text/resolution/full"
mkdir -p "$text"
"${im[@]}" -size 20x40 xc:'#e0a000' PNG24:"$text/tall.png"
"${im[@]}" -size 10x10 xc:'#00a0e0' PNG24:"$text/dot.png"

# The scroll view's default slider and arrows, under the names it asks for.
iface="$(dirname "$ui")/interface"
mkdir -p "$iface"
"${im[@]}" -size 8x40 xc:'#d0d0d0' PNG24:"$iface/scroller.png"
"${im[@]}" -size 20x10 xc:'#e0a020' PNG24:"$iface/arrow_shop_down.png"
"${im[@]}" -size 20x10 xc:'#20a0e0' PNG24:"$iface/arrow_shop_up.png"

# The element images manager's fixture set "set": two atlases of 16x16
# cells, an extra picture and two state frames of different sizes.
elements="$media/elements/resolution/set/elements"
mkdir -p "$elements"
"${im[@]}" -size 16x16 xc:'#c02020' \( -size 16x16 xc:'#20c020' \) +append +repage PNG24:"$elements/atlas1.png"
"${im[@]}" -size 16x16 xc:'#2020c0' PNG24:"$elements/atlas2.png"
"${im[@]}" -size 8x8 xc:'#f0f020' PNG24:"$elements/mark.png"
"${im[@]}" -size 24x30 xc:'#808080' PNG24:"$elements/frame.png"
"${im[@]}" -size 20x40 xc:'#f08000' PNG24:"$elements/frame2.png"
