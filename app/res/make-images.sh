#!/usr/bin/env bash
# Draws the product mark (a blue tile with a package arrow dropping into a
# tray) and writes the dialog's logo bitmap and the program icon. The mark is
# left-right symmetric, so a mirrored right-to-left dialog shows it unchanged.
# Needs ImageMagick; run from this folder after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")"

draw_mark() {  # $1: output PNG, 512 x 512, transparent corners
  convert -size 512x512 xc:none \
    \( -size 512x512 gradient:'#3B82F6-#1D4ED8' \) \
    \( -size 512x512 xc:none -fill white -draw 'roundrectangle 16,16 495,495 104,104' \) \
    -delete 0 -compose DstIn -composite \
    -fill none -stroke white -strokewidth 40 -draw 'stroke-linecap round stroke-linejoin round polyline 116,300 116,396 396,396 396,300' \
    -fill white -stroke none -draw 'rectangle 232,100 280,250' \
    -draw 'polygon 160,232 352,232 256,340' \
    "$1"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
draw_mark "$work/mark.png"

# The logo stands on the dialog's white client area: flatten onto white, 24-bit.
convert "$work/mark.png" -resize 48x48 -background white -flatten -type TrueColor BMP3:logo.bmp

for size in 16 20 24 32 40 48 64 256; do
  convert "$work/mark.png" -resize ${size}x${size} -depth 8 "$work/icon-$size.png"
done
convert "$work"/icon-{16,20,24,32,40,48,64,256}.png Inst.ico
