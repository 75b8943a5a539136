#!/usr/bin/env bash
# The tool's -j 2 beside -j 1 on colour JPEG scans: PAGES A4 pages of formgen's scan
# style at 200 dpi (--colour-jpeg), a 1-bit PNG out of each; the runs take turns, ROUNDS
# times (default 3), and the median wall-clock time of each is reported, with the
# machine's load. Prints a Markdown section.
#
#   bench/scan_jobs.sh BUILD_DIR [PAGES]      (default 16; a Release build of pelorin_cli and formgen)
set -euo pipefail
build=$1
pages=${2:-16}
rounds=${ROUNDS:-3}
tool="$build/tool/pelorin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/formgen/formgen" --scan 200 --colour-jpeg --count "$pages" --out-dir "$work/in" >/dev/null

source "$(dirname "$0")/lib/rounds.sh"
run() { measure "j$1" "$tool" -q -j "$1" -f png -d "$work/out" "$work/in"/*.jpg; }  # JOBS
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for ((round = 0; round < rounds; round++)); do run 1; run 2; done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
one=$(median 1 j1)
two=$(median 1 j2)
echo "$pages A4 colour JPEG scans at 200 dpi (formgen's scan style, \`--colour-jpeg\`), a 1-bit PNG out of each, median wall-clock time of $rounds rounds taken in turn; load average $load_before before and $load_after after, on $(nproc) cores."
echo
echo "| run | wall-clock time | pages per second | against -j 1 |"
echo "|---|---:|---:|---:|"
awk -v n="$pages" -v a="$one" -v b="$two" 'BEGIN {
  printf "| -j 1 | %.2f s | %.1f | 1.00 |\n| -j 2 | %.2f s | %.1f | **%.2f** |\n", a, n / a, b, n / b, a / b }'
