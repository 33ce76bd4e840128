#!/usr/bin/env bash
# Draws the toolbar's pictures with ImageMagick into
# data/resolution/1024x768/toolbar/:
# - tap.png: the tap flash, a soft white glow (150x84, radial, fading to
#   transparent) that shows behind a toolbar button just pressed;
# - count_disc.png, count_disc_off.png: the 40x40 disc a button's count
#   stands on, dark with a pale rim (a grey one for a greyed button), so a
#   light number reads on it whatever the button's face.
# Running it again gives the same files (no time stamps).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/toolbar"
mkdir -p "$out"
im=(convert -define png:exclude-chunks=date,time)
"${im[@]}" -size 150x84 radial-gradient:'#fffbe0ff-#fffbe000' PNG32:"$out/tap.png"
disc() {
    "${im[@]}" -size 40x40 xc:none -fill "$1" -stroke "$2" -strokewidth 3 -draw 'circle 20,20 20,3' PNG32:"$out/$3"
}
disc '#1d2540' '#fff3e0' count_disc.png
disc '#4a4a50' '#b8b8bc' count_disc_off.png
