#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite: a plain build,
# a build under AddressSanitizer and UndefinedBehaviorSanitizer, the parallel runs
# under ThreadSanitizer, and the fuzz targets for a bounded time each.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

"$root/scripts/setup-deps.sh"

echo "== build and test =="
cmake -S . -B build -G Ninja -DPELORIN_WERROR=ON -DPELORIN_BUILD_VIEWER=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" | tee build/ctest.log

echo "== Python package (pytest) =="
PYTHONPATH="$root/build/python" timeout -s INT -k 30 600 /usr/bin/python3 -m pytest -q -p no:cacheprovider --timeout=300 \
  "$root/python/tests"

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer =="
cmake -S . -B build-sanitize -G Ninja -DPELORIN_WERROR=ON -DPELORIN_SANITIZE=ON -DPELORIN_BUILD_VIEWER=ON -DPELORIN_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" | tee build-sanitize/ctest.log

"$root/scripts/thread-check.sh"

"$root/scripts/windows-check.sh"

"$root/scripts/fuzz.sh"

# One closing line for both test runs together.
total=0
for log in build/ctest.log build-sanitize/ctest.log; do
  count=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  total=$((total + ${count:-0}))
done
echo "tests: $total passed, 0 failed"
