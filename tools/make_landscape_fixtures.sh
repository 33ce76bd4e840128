#!/bin/sh
# The plain pictures of the landscape pane tests: a group sketch and two
# empty-slot pictures, one larger and one smaller than a slot.
set -e
root="$(dirname "$0")/../tests/app/screens/fixtures/landscape/resolution/1024x768"
mkdir -p "$root/groups/sketch" "$root/interface"
convert -size 40x20 xc:'#336699' "$root/groups/sketch/alpha.png"
convert -size 300x300 xc:'#cc3333' "$root/interface/big_empty.png"
convert -size 20x10 xc:'#33cc33' "$root/interface/small_empty.png"
