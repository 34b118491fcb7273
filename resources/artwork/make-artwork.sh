#!/usr/bin/env bash
# Draws the program's artwork with ImageMagick: the program icon at the
# desktop's sizes, the status-bar clouds, the station bolt, the toolbar
# strip (19 images of 16 x 15) and the About picture (400 x 200).
# The PNGs are committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")/.."
out=icons
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A cloud outline: four overlapping circles on a flat base (coordinates for
# a 32 x 32 canvas, shifted by $1,$2 and scaled by $3).
cloud() {
  local x=$1 y=$2 s=$3
  awk -v x="$x" -v y="$y" -v s="$s" 'BEGIN {
    printf "circle %g,%g %g,%g ", x+9*s, y+15*s, x+9*s, y+10*s;
    printf "circle %g,%g %g,%g ", x+16*s, y+11*s, x+16*s, y+4*s;
    printf "circle %g,%g %g,%g ", x+23*s, y+14*s, x+23*s, y+8*s;
    printf "roundrectangle %g,%g %g,%g %g,%g", x+3*s, y+13*s, x+29*s, y+20*s, 3*s, 3*s;
  }'
}

# Rain cloud (6) and storm cloud (7).
convert -size 32x32 xc:none \
  -fill '#5a6470' -draw "$(cloud 0 1 1)" \
  -fill '#d8dde3' -draw "$(cloud 1 1.5 0.94)" \
  -stroke '#2f6fd6' -strokewidth 1.6 \
  -draw "line 8,23 6,29" -draw "line 14,23 12,30" -draw "line 20,23 18,29" -draw "line 26,23 24,30" \
  "$out/rain_cloud.png"
convert -size 32x32 xc:none \
  -fill '#2e343b' -draw "$(cloud 0 1 1)" \
  -fill '#7d8792' -draw "$(cloud 1 1.5 0.94)" \
  -stroke '#2f6fd6' -strokewidth 1.6 -draw "line 7,23 5,29" -draw "line 26,23 24,30" \
  -stroke '#6b4e00' -strokewidth 1 -fill '#ffd21f' \
  -draw "polygon 17,15 11,24 15,24 12,31 21,21 17,21 20,15" \
  "$out/storm_cloud.png"

# Station bolt (8).
convert -size 32x32 xc:none -stroke '#6b4e00' -strokewidth 1.5 -fill '#ffd21f' \
  -draw "polygon 19,1 7,17 14,17 10,31 25,12 17,12 22,1" "$out/bolt.png"

# Program icon (2): a white cloud on a blue sky, a yellow bolt below it.
# icons/nimbulon.svg is the same drawing by hand, for desktops that scale
# icons: change both together.
convert -size 256x256 xc:none \
  -fill '#2a6fc9' -stroke '#17457f' -strokewidth 6 -draw "roundrectangle 8,8 247,247 40,40" \
  -stroke none -fill '#5c9be6' -draw "roundrectangle 14,14 241,120 34,34" \
  -fill '#b9c4cf' -draw "$(cloud 6 22 7.4)" \
  -fill '#ffffff' -draw "$(cloud 10 18 7.1)" \
  -stroke '#6b4e00' -strokewidth 5 -fill '#ffd21f' \
  -draw "polygon 146,150 104,208 132,208 114,246 182,180 150,180 170,150" \
  "$tmp/program-256.png"
for size in 16 22 32 48 64 128 256; do
  convert "$tmp/program-256.png" -resize ${size}x${size} "$out/nimbulon-$size.png"
done
cp "$out/nimbulon-32.png" "$out/program.png"

# Toolbar strip, left to right as the toolbar lists its buttons.
t=0
btn() {  # btn DRAW-ARGS...: one 16 x 15 image
  convert -size 16x15 xc:none "$@" "$tmp/t$(printf %02d $t).png"
  t=$((t + 1))
}
ink='#202020'
page="polygon 3,1 10,1 13,4 13,14 3,14"
btn -fill white -stroke $ink -draw "$page" -draw "line 10,1 10,4" -draw "line 10,4 13,4"            # New
btn -fill '#e8c25a' -stroke '#7a5a10' -draw "polygon 1,4 5,4 6,5 12,5 12,13 1,13" \
    -fill '#f7dc85' -draw "polygon 3,8 15,8 12,13 1,13"                                              # Open
btn -fill '#3a5fa8' -stroke '#1b2f57' -draw "rectangle 1,1 14,13" -fill white -stroke none \
    -draw "rectangle 4,2 11,6" -fill '#c0c0c0' -draw "rectangle 4,9 11,13" -fill $ink -draw "rectangle 8,10 9,12"  # Save
btn -stroke $ink -fill none -draw "circle 4,11 4,9" -draw "circle 11,11 11,9" \
    -draw "line 5,9 11,1" -draw "line 10,9 4,1"                                                      # Cut
btn -fill white -stroke $ink -draw "rectangle 1,1 8,10" -draw "rectangle 6,4 14,14" \
    -draw "line 8,7 12,7" -draw "line 8,9 12,9" -draw "line 8,11 12,11"                               # Copy
btn -fill '#b58a4a' -stroke '#5a3e12' -draw "rectangle 2,2 12,14" -fill '#d0d0d0' -stroke $ink \
    -draw "rectangle 5,1 9,3" -fill white -draw "rectangle 7,6 14,14"                                 # Paste
btn -fill '#d0d0d0' -stroke $ink -draw "rectangle 1,6 14,11" -fill white -draw "rectangle 4,1 11,6" \
    -draw "rectangle 4,10 11,14" -fill '#30c030' -stroke none -draw "point 12,8"                     # Print
btn -fill '#7aa7e8' -stroke '#1b2f57' -draw "rectangle 1,1 7,13" -draw "rectangle 8,1 14,13" \
    -fill '#1b4f9c' -stroke none -draw "rectangle 1,1 7,3" -draw "rectangle 8,1 14,3"                 # Tile
btn -stroke '#6b4e00' -fill '#f0c040' -draw "polygon 3,10 11,2 13,4 5,12" -fill '#f0b0a0' \
    -draw "polygon 3,10 5,12 2,13" -stroke none -fill $ink -draw "point 2,13"                         # Edit
btn -fill '#20a040' -stroke '#0c5020' -draw "polygon 6,2 9,2 9,6 13,6 13,9 9,9 9,13 6,13 6,9 2,9 2,6 6,6"  # Add
btn -stroke '#c02020' -strokewidth 3 -draw "line 3,3 12,12" -draw "line 12,3 3,12"                    # Delete
btn -stroke $ink -strokewidth 1.5 -fill '#cfe8ff' -draw "circle 6,6 6,2" -strokewidth 2.5 -draw "line 9,9 14,14"  # Find
btn -fill '#d8dde3' -stroke '#5a6470' -draw "$(cloud -1 -2 0.55)" -stroke '#2f6fd6' -strokewidth 2 \
    -draw "line 8,7 8,13" -fill '#2f6fd6' -strokewidth 1 -draw "polygon 5,11 11,11 8,14"                # Import
btn -fill '#cfe8ff' -stroke '#1b4f9c' -draw "circle 6,6 6,1" -fill none -draw "ellipse 6,6 2,5 0,360" \
    -draw "line 1,6 11,6" -stroke '#1f8a3a' -strokewidth 2 -draw "line 12,6 12,10" -fill '#1f8a3a' \
    -stroke '#0c5020' -strokewidth 1 -draw "polygon 9,10 15,10 12,14"                                 # Download
btn -fill white -stroke $ink -draw "$page" -stroke '#2f6fd6' -draw "line 5,5 11,5" -draw "line 5,8 11,8" \
    -draw "line 5,11 9,11"                                                                            # Report
btn -fill '#3070d0' -stroke '#123a70' -draw "polygon 1,8 6,7 9,1 10,1 9,7 14,7 15,8 9,9 10,14 9,14 6,9 1,9"  # Write STN
btn -fill '#d6e6f5' -stroke '#1b4f9c' -draw "polygon 1,3 5,1 10,3 14,1 14,12 10,14 5,12 1,14" \
    -draw "line 5,1 5,12" -draw "line 10,3 10,14" -fill '#7cc07c' -stroke '#3f7f3f' \
    -draw "polygon 2,6 4,5 6,6 8,5 9,8 7,10 4,11 2,9" -fill '#d62020' -stroke '#6a1010' -draw "circle 11,6 11,8"  # Map
btn -fill '#2f6fd6' -stroke '#123a70' -draw "circle 7.5,7.5 7.5,1" -fill white -stroke none \
    -draw "rectangle 7,6 8,11" -draw "rectangle 7,3 8,4"                                              # About
btn -fill white -stroke $ink -draw "polygon 1,1 1,11 3,9 5,13 6,12 4,8 7,8" -fill none -stroke '#2f6fd6' \
    -strokewidth 1.5 -draw "arc 9,1 14,6 180,90" -draw "line 12,6 11,9" -fill '#2f6fd6' -stroke none \
    -draw "rectangle 10,11 11,12"                                                                     # Context help
[[ $t -eq 19 ]] || { echo "toolbar has $t images, not 19" >&2; exit 1; }
convert "$tmp"/t*.png +append +repage "$out/toolbar.png"

# About picture (108): dusk sky, clouds, the name.
convert -size 400x200 gradient:'#1f4f9a'-'#9ec9f0' \
  -fill '#ffffff80' -draw "$(cloud 10 60 4)" -draw "$(cloud 220 20 3.2)" -draw "$(cloud 300 110 2.4)" \
  -fill '#ffffff' -draw "$(cloud 40 90 3)" \
  -font DejaVu-Sans-Bold -pointsize 40 -fill '#0d2a55' -annotate +152+76 'Nimbulon' \
  -fill white -annotate +150+74 'Nimbulon' \
  -font DejaVu-Sans -pointsize 14 -fill '#0d2a55' -annotate +152+100 'Weather for flight simulators' \
  "$out/about.png"
echo "artwork written to $(pwd)/$out"
