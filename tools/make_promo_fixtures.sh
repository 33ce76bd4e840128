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
# The main menu's promotion picture: a magenta card with a white band, the
# size the main-menu tests place it at (200 x 80).
convert -size 200x80 xc:'#c0287c' -fill '#ffffff' -draw 'rectangle 0,32 199,47' \
    -strip "PNG24:$out/menu_promo.png"
