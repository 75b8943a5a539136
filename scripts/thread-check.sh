#!/usr/bin/env bash
# Builds the engine and the C++ interface under ThreadSanitizer and runs the tests
# whose runs go on in parallel (the exports and the interface on many threads), and
# the rest of their quick tests beside them. Any data race fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

echo "== engine and C++ interface under ThreadSanitizer =="
cmake -S . -B build-tsan -G Ninja -DPELORIN_WERROR=ON -DPELORIN_UNITY_BUILD=ON -DPELORIN_BUILD_VIEWER=OFF -DPELORIN_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_C_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build build-tsan -j"$jobs" --target engine_tests api_tests
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# The generated A4 pages and the regression corpus take minutes under the sanitizer
# and run no threads; the plain and ASan builds cover them.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
build-tsan/tests/engine/engine_tests --gtest_brief=1 --gtest_filter='-*PageHashes*:*GeneratedA4*' | tee -a "$log" || status=1
build-tsan/tests/api/api_tests --gtest_brief=1 --gtest_filter='-Styles/ReportAccuracy.*' | tee -a "$log" || status=1
passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | awk '{ n += $1 } END { print n + 0 }')
failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below.*/\1/p' "$log" | awk '{ n += $1 } END { print n + 0 }')
skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9][0-9]*\) tests\?[.,].*/\1/p' "$log" | awk '{ n += $1 } END { print n + 0 }')
echo "thread-check: $passed passed, $failed failed, $skipped skipped"
exit "$status"
