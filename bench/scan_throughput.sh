#!/usr/bin/env bash
# The whole tool on JPEG scans (`pelorin -q -j 1 -f png`: one worker, a 1-bit PNG out of
# each page) beside its floor, `codec_floor jpeg`: libjpeg decoding the same files and
# libpng writing a 1-bit PNG of each, in one process. Three sets of PAGES A4 pages of
# formgen's scan style: colour JPEG at 200 dpi, the same pages turned grey, and colour
# JPEG at 300 dpi. Every run is pinned to the same two cores; each set is measured on a
# quiet pair and again while `yes` keeps one of the two busy. The runs take turns, ROUNDS
# times (default 5), and the median of each is reported. Prints a Markdown section.
#
#   bench/scan_throughput.sh BUILD_DIR [PAGES]      (default 16)
#
# BUILD_DIR holds a Release build of pelorin_cli, formgen and codec_floor. SCAN_CPUS
# names the two cores (default: the last two this shell may use).
set -euo pipefail
build=$1
pages=${2:-16}
rounds=${ROUNDS:-5}
tool="$build/tool/pelorin"
floor="$build/bench/codec_floor"
work=$(mktemp -d)
busy=""
cleanup() {
  if [[ -n $busy ]]; then kill "$busy" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

allowed=$(awk '/^Cpus_allowed_list/ { print $2 }' /proc/self/status | tr ',' '\n' |
  awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); ++c) print c }' | tail -n 2 | paste -sd,)
cpus=${SCAN_CPUS:-$allowed}
busy_cpu=${cpus%%,*}

"$build/formgen/formgen" --scan 200 --colour-jpeg --count "$pages" --out-dir "$work/colour-200" >/dev/null
"$build/formgen/formgen" --scan 300 --colour-jpeg --count "$pages" --out-dir "$work/colour-300" >/dev/null
mkdir -p "$work/grey-200"
for page in "$work/colour-200"/*.jpg; do
  convert "$page" -colorspace Gray -quality 90 "$work/grey-200/$(basename "$page")"
done
sets=(colour-200 grey-200 colour-300)
label() {
  case $1 in
  colour-200) echo "colour JPEG, 200 dpi" ;;
  grey-200) echo "grey JPEG, 200 dpi" ;;
  colour-300) echo "colour JPEG, 300 dpi" ;;
  esac
}

source "$(dirname "$0")/lib/rounds.sh"

measure_all() {  # SUFFIX
  for set in "${sets[@]}"; do
    measure "tool-$set$1" taskset -c "$cpus" "$tool" -q -j 1 -f png -d "$work/out" "$work/$set"/*.jpg
    measure "floor-$set$1" taskset -c "$cpus" "$floor" jpeg "$work/out" "$work/$set"/*.jpg
  done
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for ((round = 0; round < rounds; round++)); do
  measure_all ""
  taskset -c "$busy_cpu" yes >/dev/null &
  busy=$!
  measure_all "-busy"
  kill "$busy" && wait "$busy" 2>/dev/null || true
  busy=""
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

row() {  # LABEL RUN FLOOR
  local tw tp fw fp
  read -r tw tp fw fp < <(medians "$2" "$3")
  awk -v l="$1" -v n="$pages" -v tw="$tw" -v tp="$tp" -v fw="$fw" -v fp="$fp" 'BEGIN {
    printf "| %s | %.1f | %.1f | **%.2f** | %.1f | %.1f | **%.2f** |\n", l, 1000 * tw / n, 1000 * fw / n, tw / fw, 1000 * tp / n, 1000 * fp / n, tp / fp }'
}
echo "$pages A4 pages of formgen's scan style a set, median of $rounds rounds taken in turn, every run pinned to cores $cpus; *one core busy*: \`yes\` pinned to core $busy_cpu meanwhile. Load average (1, 5, 15 min) $load_before before and $load_after after, on $(nproc) cores. Processor time counts user and system time of the process and its worker."
echo
echo "| pages, -j 1, 1-bit PNG out | tool, wall ms a page | floor | tool ÷ floor, wall | tool, processor ms a page | floor | tool ÷ floor, processor |"
echo "|---|---:|---:|---:|---:|---:|---:|"
for set in "${sets[@]}"; do row "$(label "$set")" "tool-$set" "floor-$set"; done
for set in "${sets[@]}"; do row "$(label "$set"), one core busy" "tool-$set-busy" "floor-$set-busy"; done
