#!/usr/bin/env bash
# Draws the toolbar's tap flash with ImageMagick into
# data/resolution/1024x768/toolbar/tap.png: a soft white glow (150x84,
# radial, fading to transparent) that shows behind a toolbar button just
# pressed. Running it again gives the same file (no time stamps).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/data/resolution/1024x768/toolbar"
mkdir -p "$out"
convert -define png:exclude-chunks=date,time -size 150x84 radial-gradient:'#fffbe0ff-#fffbe000' \
    PNG32:"$out/tap.png"
