#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time over its
# seed corpus (and its dictionary, fuzz/dict/NAME.dict, where there is one) and its
# crash regressions. FUZZ_SECONDS sets the time per target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${FUZZ_SECONDS:-20}

if ! grep -q 'add_fuzz_target' fuzz/CMakeLists.txt 2>/dev/null; then
  echo "== no fuzz targets yet =="
  exit 0
fi

echo "== fuzz targets, ${seconds}s each =="
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPELORIN_BUILD_FUZZERS=ON -DPELORIN_BUILD_TESTS=OFF \
  -DPELORIN_BUILD_BENCH=OFF -DPELORIN_BUILD_VIEWER=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"

for target in build-fuzz/fuzz/fuzz_*; do
  [[ -x "$target" ]] || continue
  name=$(basename "$target")
  corpus="fuzz/corpus/${name#fuzz_}"
  crashers="fuzz/crashers/${name#fuzz_}"
  work=$(mktemp -d)
  [[ -d "$corpus" ]] && cp -r "$corpus"/. "$work"/
  if compgen -G "$crashers/*" >/dev/null; then
    "$target" "$crashers"/* >"$work.log" 2>&1 || { cat "$work.log"; echo "$name: a crash regression fails again"; exit 1; }
  fi
  echo "-- $name"
  dictionary=()
  [[ -f "fuzz/dict/${name#fuzz_}.dict" ]] && dictionary=(-dict="fuzz/dict/${name#fuzz_}.dict")
  "$target" "$work" "${dictionary[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 >"$work.log" 2>&1 \
    || { tail -n 60 "$work.log"; echo "$name: the fuzzer found a failure"; exit 1; }
  grep -E '^(Done|#[0-9]+ *DONE)' "$work.log" | tail -n 1 || true
  rm -rf "$work" "$work.log"
done
