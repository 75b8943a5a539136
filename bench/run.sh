#!/usr/bin/env bash
# Builds the benchmarks (Release), runs Pelorin against its peers and writes
# bench/RESULTS.md with the machine, the versions, the date, the speed ratios, the
# peak memory, the quality table and the engine's per-stage times, plus the chart
# and the side-by-side pictures in bench/results/.
#
#   bench/run.sh                    everything (some minutes)
#   REPETITIONS=3 bench/run.sh      fewer repetitions of the speed benchmark
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
results="$root/bench/results"
repetitions=${REPETITIONS:-5}
cd "$root"

"$root/scripts/setup-deps.sh"

echo "== build (Release) =="
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELORIN_WERROR=ON -DPELORIN_BUILD_TESTS=OFF \
  -DPELORIN_BUILD_VIEWER=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target engine_bench peer_speed peer_memory peer_quality
peers="$build/bench/peers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$results"

echo "== speed: Pelorin and the peers interleaved =="
"$peers/peer_speed" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.2 --benchmark_report_aggregates_only=true \
  --markdown="$work/speed.md" --plot-data="$work/speed.dat"

echo "== peak memory, one process per tool and resolution =="
{
  echo "| tool | page | heap peak | kept after the run | resident high-water growth |"
  echo "|---|---|---:|---:|---:|"
  for tool in Pelorin Leptonica OpenCV; do
    for dpi in 300 600; do
      read -r _ _ heap hwm kept < <("$peers/peer_memory" "$tool" "$dpi")
      awk -v t="$tool" -v p="A4 $dpi dpi" -v a="$heap" -v b="$hwm" -v c="$kept" \
        'BEGIN { printf "| %s | %s | %.1f MiB | %.1f MiB | %.1f MiB |\n", t, p, a / 1048576, c / 1048576, b / 1024 }'
    done
  done
} >"$work/memory.md"

echo "== quality and pictures =="
"$peers/peer_quality" "$work"
cp "$work"/*.png "$results/"

echo "== engine stages =="
"$build/bench/engine_bench" --benchmark_min_time=0.3 --benchmark_format=console --benchmark_color=false \
  2>/dev/null | grep -E '^(Benchmark|PL_Run|Stage|Memcpy)' >"$work/stages.txt"

# --- Scans: the front end's quality and speed (bench/scan), into $work/scans.md ---
echo "== scans: quality of the front end, its speed, the tool's pages per second =="
cmake --build "$build" -j"$(nproc)" --target scan_quality scan_speed pelorin_cli formgen
scan_pages=${SCAN_PAGES:-6}
"$build/bench/scan/scan_quality" "$build/tool/pelorin" "$work/scan-quality" "$scan_pages" >"$work/scan-quality.md"
"$build/bench/scan/scan_speed" --benchmark_repetitions="$repetitions" --benchmark_min_time=0.2 \
  --benchmark_report_aggregates_only=true --benchmark_format=console --benchmark_color=false 2>/dev/null |
  grep -E '^(Benchmark|JpegDecode|FrontEnd|Threshold|CleanScan).*(median|Time)' >"$work/scan-speed.txt" || true
"$build/formgen/formgen" --scan 200 --colour-jpeg --seed 1 --count 12 --out-dir "$work/scan-jpegs" >/dev/null
scan_start=$(date +%s.%N)
"$build/tool/pelorin" -q -d "$work/scan-jpegs-clean" "$work"/scan-jpegs/*.jpg
scan_end=$(date +%s.%N)
scan_rate=$(awk -v a="$scan_start" -v b="$scan_end" 'BEGIN { printf "%.2f", 12 / (b - a) }')
{
  echo "## Scans: grey, colour and low-resolution pages"
  echo
  echo "\`scan_quality\` (bench/scan/scan_quality.cpp) on generated scan-style pages (\`formgen --scan\`): A4 form pages drawn at 300 dpi, then scanned at 100 to 300 dpi onto grey or tinted paper with black, blue or faint ink, blur, shading and noise, written as PNG or JPEG, with or without a resolution tag. Scores against the generator's masks brought to the scan's resolution. The first two rows run the tool end to end on the files; the others run the front end in process with each threshold candidate, and the peers' morphology recipes (see Quality) on the front end's thresholded working pages, mapped back the same way."
  echo
  cat "$work/scan-quality.md"
  echo
  echo "\`scan_speed\` (bench/scan/scan_speed.cpp), a 200-dpi colour JPEG A4 page (1654 x 2339): decoding it with libjpeg-turbo, the front end around the engine (grey, resampling to 300 dpi, the threshold, two planes mapped back) for each threshold candidate (method 0 Sauvola, 1 Sauvola on contrast normalisation, 2 Otsu on background normalisation, 3 OpenCV mean-offset), the threshold alone, and the whole front end with the engine. Median of $repetitions repetitions."
  echo
  echo '```'
  cat "$work/scan-speed.txt"
  echo '```'
  echo
  echo "The tool end to end (\`pelorin -d\`, one worker per core, decoding, cleaning, encoding and writing) on 12 such 200-dpi colour JPEG pages: **$scan_rate pages per second**."
} >"$work/scans.md"

echo "== chart =="
gnuplot -e "speed='$work/speed.dat'; quality='$work/quality.dat'; out='$results/chart.png'" "$root/bench/chart.gp"

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
memory=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
compiler=$(c++ --version | head -n 1)
version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo "?"; }
{
  echo "# Pelorin against its peers"
  echo
  echo "Written by \`bench/run.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo '?')."
  echo
  echo "- Machine: $cpu, $(nproc) cores, $memory, Linux $(uname -r); load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
  echo "- Compiler: $compiler, Release (-O3)."
  echo "- Leptonica $(version libleptonica-dev), OpenCV $(version libopencv-core-dev), Google Benchmark $(version libbenchmark-dev), gnuplot $(version gnuplot-nox)."
  echo
  echo "Pages: generated A4 form pages (\`pelorin_formgen\`), one of every style (clean, skewed, thick, small pitch, noisy) with seed 1 for speed and memory, four of every style (seeds 1 to 4) at 300 dpi for quality."
  echo
  echo "Peers: Leptonica's 1-bpp morphology and OpenCV's \`morphologyEx\` on an 8-bit image, both following one recipe (bench/peers/morphology_recipe.h): open with a horizontal brick to find the lines, open with a vertical brick to find tall strokes, keep those strokes in a band above the lines as teeth, subtract lines and teeth. Sizes at 300 dpi (scaled with the dpi): horizontal brick 60, vertical brick 12, band 24 rows, the best of a sweep ([results/sweep.md](results/sweep.md)). The recipe removes every long horizontal line, plain rules and box edges as well as combs: that is the usual recipe's nature and shows as other ink lost."
  echo
  echo "![speed ratios and quality shares](results/chart.png)"
  echo
  echo "## Speed"
  echo
  echo "Median of $repetitions repetitions, shuffled together in one process (\`peer_speed\`, Google Benchmark with random interleaving), time per page, all tools on one thread. Processor time (user and system, so page faults count) is the measure the ratios and the chart use, since the machine is shared with other work (see its load average above); wall-clock time follows. *Page to page*: a 1-bit page in memory to the cleaned 1-bit page, through each tool's own container (DIB, Pix, 8-bit Mat; containers the interface lets a caller keep are kept between pages). *Core*: the tool alone on its prepared container (\`PL_Run\` on a DIB; the recipe on a Pix or Mat). The memcpy column is one copy of the 1-bit page, the floor. The process keeps the memory it frees (glibc's mmap threshold at 32 MiB and trim threshold at 1 GiB), so that no tool pays for fresh pages that the allocations of the tools measured before it left it. Ratios below 1: Pelorin is faster."
  echo
  cat "$work/speed.md"
  echo
  echo "## Peak memory"
  echo
  echo "Two page-to-page runs, each by a fresh tool (so the working images a tool keeps between pages are counted), in a process of its own for each tool and page (\`peer_memory\`). *Heap peak*: a counting malloc hook (every malloc-family call forwarded to glibc, bytes in use from malloc_usable_size) gives the most bytes in use during the two runs less those in use before them. *Kept after the run*: heap bytes still in use once the tools are gone: Pelorin's run state and the spare page-sized blocks its allocation seam keeps for the next run. *Resident high-water growth*: VmHWM after the second run less VmRSS before it, the mark reset through /proc/self/clear_refs; it only counts pages the process had not touched yet, so memory freed by the first run and reused shows as little or none."
  echo
  cat "$work/memory.md"
  echo
  echo "## Quality"
  echo
  echo "Against the generator's masks (\`peer_quality\`, bench/peers/page_quality.h): comb pixels removed, of all comb pixels; other ink kept, of all other black pixels; ink of crossing strokes kept, of the strokes (8-connected pieces of other ink) that touch a comb; ink within 3 pixels of a comb kept, where the crossings are."
  echo
  cat "$work/quality.md"
  echo
  echo "Side by side (original | Pelorin | Leptonica | OpenCV), a crop of seed 1 of each style around the comb where most handwriting meets it:"
  echo
  for style in clean skewed thick small-pitch noisy; do
    echo "- $style: ![$style](results/side-by-side-$style.png)"
  done
  echo
  echo "A larger crop of the clean A4 page at 300 dpi, before and after Pelorin:"
  echo
  echo "![before and after](results/a4-before-after.png)"
  echo
  echo "## Engine stages"
  echo
  echo "\`engine_bench\`: \`PL_Run\` on each style, then each stage alone on the clean page (bench/engine_bench.cpp)."
  echo
  echo '```'
  cat "$work/stages.txt"
  echo '```'
  echo
  cat "$work/scans.md"
} >"$root/bench/RESULTS.md"
echo "wrote bench/RESULTS.md and bench/results/"
