#!/bin/sh
# Draws the application icon's pixels from icon.svg: the PNGs of every size the packages use,
# and the raw RGBA of the two smallest, which the program and the ICNS container take as they
# are. Run by hand after changing icon.svg; the results are checked in, so builds need neither
# the drawing tools nor a network. Needs rsvg-convert (librsvg2-bin) and ImageMagick.
set -eu
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256 512 1024; do
  rsvg-convert --width "$size" --height "$size" --output "${size}x${size}.png" icon.svg
done
cp 256x256.png 128x128@2x.png
for size in 16 32; do
  convert "${size}x${size}.png" -depth 8 "rgba:${size}x${size}.rgba"
done
