#!/usr/bin/env bash
# The command-line tool's pages per second on Group 4 TIFF and on PNG pages, each
# beside the floor of its codec library alone (codec_floor: decode plus encode of the
# same pages in one process), and -j 2 beside -j 1. The runs take turns, ROUNDS times
# (default 3), and the median of each is reported, with the machine's load.
#
#   bench/tool_throughput.sh BUILD_DIR OUT.md [PAGES]      (default 30 pages)
#
# BUILD_DIR holds a Release build of the targets pelorin_cli, formgen and codec_floor.
set -euo pipefail
build=$1
out=$2
pages=${3:-30}
rounds=${ROUNDS:-3}
tool="$build/tool/pelorin"
floor="$build/bench/codec_floor"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Generated A4 300-dpi form pages, as PNG and as Group 4 TIFF (netpbm's encoder).
"$build/formgen/formgen" --paper a4 --dpi 300 --count "$pages" --out-dir "$work/png" >/dev/null
"$build/formgen/formgen" --paper a4 --dpi 300 --count "$pages" --format pbm --out-dir "$work/pbm" >/dev/null
mkdir -p "$work/tif"
for page in "$work/pbm"/*.pbm; do
  pnmtotiff -g4 -xresolution 300 -yresolution 300 "$page" >"$work/tif/$(basename "$page" .pbm).tif" 2>/dev/null
done

source "$(dirname "$0")/lib/rounds.sh"

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for ((round = 0; round < rounds; round++)); do
  measure tool-tif "$tool" -q -j 1 -d "$work/out" "$work/tif"/*.tif
  measure floor-tif "$floor" tiff "$work/out" "$work/tif"/*.tif
  measure tool-png "$tool" -q -j 1 -d "$work/out" "$work/png"/*.png
  measure floor-png "$floor" png "$work/out" "$work/png"/*.png
  measure tool-tif-j2 "$tool" -q -j 2 -d "$work/out" "$work/tif"/*.tif
  measure tool-png-j2 "$tool" -q -j 2 -d "$work/out" "$work/png"/*.png
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

row() {  # LABEL RUN FLOOR
  local tw tp fw fp
  read -r tw tp fw fp < <(medians "$2" "$3")
  awk -v l="$1" -v n="$pages" -v tw="$tw" -v tp="$tp" -v fw="$fw" -v fp="$fp" 'BEGIN {
    printf "| %s | %.1f | %.1f | **%.2f** | %.1f | %.1f | %.2f |\n", l, n / tp, n / fp, tp / fp, n / tw, n / fw, tw / fw }'
}
{
  echo "$pages generated A4 300-dpi form pages, median of $rounds rounds taken in turn; load average (1, 5, 15 min) $load_before before and $load_after after, on $(nproc) cores."
  echo "Pages per processor second counts user and system time of the process and its workers, so that other work on the machine does not count; wall-clock figures follow."
  echo "The tool writes each file safely (temporary file, fsync, rename); the floor writes plainly."
  echo
  echo "| pages in and out, -j 1 | tool, pages per processor s | codec alone | tool ÷ codec, processor | tool, pages per wall s | codec alone | tool ÷ codec, wall |"
  echo "|---|---:|---:|---:|---:|---:|---:|"
  row "Group 4 TIFF" tool-tif floor-tif
  row "PNG" tool-png floor-png
  echo
  echo "| pages in and out | -j 1, pages per wall s | -j 2, pages per wall s | -j 2 ÷ -j 1 |"
  echo "|---|---:|---:|---:|"
  for kind in tif png; do
    one=$(median 1 "tool-$kind"); two=$(median 1 "tool-$kind-j2")
    awk -v k="$kind" -v n="$pages" -v a="$one" -v b="$two" 'BEGIN {
      printf "| %s | %.1f | %.1f | **%.2f** |\n", (k == "tif" ? "Group 4 TIFF" : "PNG"), n / a, n / b, a / b }'
  done
} >"$out"
