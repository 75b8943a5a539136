#!/usr/bin/env bash
# The command-line tool on Group 4 pages in a PDF (made by img2pdf, which embeds the
# pages losslessly) beside the same pages as Group 4 TIFF files and as one multi-page
# TIFF, -j 1: pages per processor second and per wall second, median of ROUNDS rounds
# (default 3) taken in turn. Then the peak resident memory of the largest of the run's
# processes (the tool and its workers, -j 4) on BIG_PAGES pages (default 300) in one PDF and in one multi-page TIFF.
#
#   bench/pdf_throughput.sh BUILD_DIR OUT.md [PAGES]      (default 30 pages)
#
# BUILD_DIR holds a Release build of the targets pelorin_cli and formgen.
set -euo pipefail
build=$1
out=$2
pages=${3:-30}
rounds=${ROUNDS:-3}
big=${BIG_PAGES:-300}
tool="$build/tool/pelorin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/formgen/formgen" --paper a4 --dpi 300 --count "$pages" --format pbm --out-dir "$work/pbm" >/dev/null
mkdir -p "$work/tif"
for page in "$work/pbm"/*.pbm; do
  pnmtotiff -g4 -xresolution 300 -yresolution 300 "$page" >"$work/tif/$(basename "$page" .pbm).tif" 2>/dev/null
done
tiffcp "$work/tif"/*.tif "$work/pages.tif"
img2pdf "$work/pages.tif" -o "$work/pages.pdf" >/dev/null 2>&1
repeated=()
while ((${#repeated[@]} < big)); do repeated+=("$work/tif"/*.tif); done
tiffcp "${repeated[@]:0:big}" "$work/big.tif"
img2pdf "$work/big.tif" -o "$work/big.pdf" >/dev/null 2>&1

source "$(dirname "$0")/lib/rounds.sh"

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for ((round = 0; round < rounds; round++)); do
  measure files "$tool" -q -j 1 -d "$work/out" "$work/tif"/*.tif
  measure multi "$tool" -q -j 1 -d "$work/out" "$work/pages.tif"
  measure pdf "$tool" -q -j 1 -d "$work/out" "$work/pages.pdf"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

peak() {  # INPUT: the peak resident memory in MiB of the tool with its workers
  rm -rf "$work/out" && mkdir -p "$work/out"
  /usr/bin/time -f '%M' -o "$work/peak" "$tool" -q -j 4 -d "$work/out" "$1" >/dev/null 2>&1
  awk '{ printf "%.0f", $1 / 1024 }' "$work/peak"
}
peak_tif=$(peak "$work/big.tif")
peak_pdf=$(peak "$work/big.pdf")

row() {  # LABEL RUN
  awk -v l="$1" -v n="$pages" -v p="$(median 2 "$2")" -v w="$(median 1 "$2")" -v f="$(median 2 files)" 'BEGIN {
    printf "| %s | %.1f | %.1f | **%.2f** |\n", l, n / p, n / w, p / f }'
}
{
  echo "$pages generated A4 300-dpi form pages as Group 4, -j 1, median of $rounds rounds taken in turn; load average (1, 5, 15 min) $load_before before and $load_after after, on $(nproc) cores."
  echo
  echo "| input | pages per processor s | pages per wall s | processor time ÷ TIFF files |"
  echo "|---|---:|---:|---:|"
  row "$pages Group 4 TIFF files" files
  row "one multi-page Group 4 TIFF" multi
  row "one PDF of Group 4 pages (img2pdf)" pdf
  echo
  echo "Peak memory of a run on $big pages in one file, -j 4 (the largest of its processes, by /usr/bin/time): multi-page TIFF $peak_tif MiB, PDF $peak_pdf MiB. A multi-page TIFF's cleaned pages wait in the tool as pages until the file is written; a PDF's pages come back from the workers already compressed."
} >"$out"
