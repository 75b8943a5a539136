#!/usr/bin/env bash
# Walks through the viewer as a user would, on a virtual display: opens a colour
# scan of the bundled sample form, reduces it to 1 bit, removes its rakes and saves
# the result as PNG, taking a screenshot after each step; then opens a small
# picture with an alpha channel to show the background around and through it, and
# two metafiles (a placeable WMF and an EMF) side by side. The saved file is then
# compared with the engine's own result, by the walk-through program and again by
# ImageMagick.
#
#   scripts/viewer-walkthrough.sh [OUTDIR]      (default: build/walkthrough)
#
# Needs a build in build/ (cmake --build build --target viewer_walkthrough),
# xvfb-run and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/walkthrough}
mkdir -p "$out"

# A colour scan: the page on cream paper, with blue-black ink and sensor noise.
convert "$root/data/sample-form.png" -type TrueColor \
  -fill '#1c2a5a' -opaque black -fill '#f3ecd9' -opaque white \
  -attenuate 0.6 +noise Gaussian "$out/colour-form.png"

xvfb-run -a -s '-screen 0 1400x1000x24' \
  "$root/build/tests/viewer/viewer_walkthrough" "$out/colour-form.png" "$out" \
  "$root/tests/data/formats/png/basn6a08.png" \
  "$root/tests/data/formats/wmf/sample.wmf" "$root/tests/data/formats/emf/test-000.emf"

# The same pixels by a second opinion: AE counts the pixels that differ.
different=$(compare -metric AE "$out/cleaned.png" "$out/engine.pbm" null: 2>&1 || true)
echo "ImageMagick: pixels that differ between cleaned.png and engine.pbm: $different"
[ "$different" = "0" ]
