#!/bin/sh
# Draws with ImageMagick the content files the promotion tests fetch from
# their loopback server: a full-screen background (a flat teal field with a
# lighter band) and a logo (an orange disc on dark blue), into
# tests/promo/fixtures/files/. Run from the repository root.
set -e
out=tests/promo/fixtures/files
mkdir -p "$out"
convert -size 256x192 xc:'#1f8a8a' -fill '#5fc8c8' -draw 'rectangle 0,80 255,111' \
    -strip "PNG24:$out/bg.png"
convert -size 96x96 xc:'#1a2a6c' -fill '#f08a24' -draw 'circle 48,48 48,12' \
    -strip "PNG24:$out/logo.png"
