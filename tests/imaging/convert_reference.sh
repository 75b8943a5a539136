#!/bin/sh
# Converts a reference PNG ($1) with netpbm into $2.ppm (colour) and $2.alpha.pgm
# (alpha, all 255 when the PNG has none), both binary with 8-bit samples. Each step
# writes a file of its own so that a failing step fails the script.
set -eu
pngtopnm "$1" > "$2.colour.pnm"
ppmtoppm < "$2.colour.pnm" > "$2.colour.ppm"
pnmdepth -quiet 255 "$2.colour.ppm" > "$2.ppm"
pngtopnm -alpha "$1" > "$2.alpha.pnm"
pnmdepth -quiet 255 "$2.alpha.pnm" > "$2.alpha.pgm"
rm -f "$2.colour.pnm" "$2.colour.ppm" "$2.alpha.pnm"
