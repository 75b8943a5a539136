#!/usr/bin/env bash
# Peak resident memory of the tool on one A4 colour JPEG scan (formgen's scan style,
# --colour-jpeg) at 200 and at 300 dpi: one worker, a 1-bit PNG out, GNU time's maximum
# resident set size (the larger of the tool and its worker). Beside it, the tool's own
# floor (--help) and the page's sizes, so the peak reads in working pages. Prints
# the Markdown that bench/run.sh keeps as bench/results/scan-memory.md.
#
#   bench/scan_memory.sh BUILD_DIR      (a Release build of pelorin_cli and formgen)
set -euo pipefail
build=$1
tool="$build/tool/pelorin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

peak_kib() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
floor=$(peak_kib "$tool" --help)
echo "# Scans: peak memory"
echo
echo "One A4 colour JPEG scan (formgen's scan style, \`--colour-jpeg\`, seed 1) through the tool: \`pelorin -q -j 1\`, a 1-bit PNG out, peak resident memory from GNU time (\`%M\`: the larger of the tool and its worker). *Floor*: \`pelorin --help\`, the code and libraries alone ($((floor / 1024)) MB). *Colour page*: the decoded page at 3 bytes a pixel; *working page*: the page in grey on the 300-dpi working grid, 1 byte a pixel. Written by \`bench/scan_memory.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC')."
echo
echo "| page | pixels | peak | peak over the floor | in colour pages | in working pages |"
echo "|---|---:|---:|---:|---:|---:|"
for dpi in 200 300; do
  "$build/formgen/formgen" --scan "$dpi" --colour-jpeg --count 1 --out-dir "$work/$dpi" >/dev/null
  size=$(identify -format '%w %h' "$work/$dpi/page-0001.jpg")
  read -r width height <<<"$size"
  peak=$(peak_kib "$tool" -q -j 1 --force -o "$work/out-$dpi.png" "$work/$dpi/page-0001.jpg")
  awk -v d="$dpi" -v w="$width" -v h="$height" -v p="$peak" -v f="$floor" 'BEGIN {
    colour = w * h * 3 / 1024; working = (w * 300 / d) * (h * 300 / d) / 1024
    printf "| A4 %d dpi colour JPEG | %d x %d | %.0f MB | %.0f MB | %.1f | %.1f |\n", d, w, h, p / 1024, (p - f) / 1024,
      (p - f) / colour, (p - f) / working }'
done
