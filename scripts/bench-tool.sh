#!/usr/bin/env bash
# Measures the command-line tool's throughput: pages per second over a batch of
# generated A4 300-dpi form pages, with one and with two worker processes, and checks
# that both runs wrote the same bytes.
#   scripts/bench-tool.sh [PAGES]      (default 100)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pages=${1:-100}
build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELORIN_BUILD_TESTS=OFF \
  -DPELORIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target pelorin_cli formgen >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/formgen/formgen" --paper a4 --dpi 300 --count "$pages" --out-dir "$work/in" >/dev/null

for jobs in 1 2; do
  start=$(date +%s.%N)
  "$build/tool/pelorin" -q -j "$jobs" -d "$work/out$jobs" "$work/in"/*.png
  end=$(date +%s.%N)
  awk -v n="$pages" -v j="$jobs" -v s="$start" -v e="$end" \
    'BEGIN { printf "-j %d: %d pages in %.2f s, %.2f pages/s\n", j, n, e - s, n / (e - s) }'
done
diff -r "$work/out1" "$work/out2" >/dev/null && echo "-j 1 and -j 2 wrote the same bytes"
