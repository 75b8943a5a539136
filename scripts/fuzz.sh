#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time over its
# seed corpus (with its dictionary, fuzz/dict/NAME.dict, where there is one), after
# replaying its crash regressions. Targets run side by side, one
# per core (each is single-threaded).
#   FUZZ_SECONDS   time per target (default 20)
#   FUZZ_JOBS      targets at once (default: the number of cores)
# Closes with "fuzz: N passed, M failed" and exits non-zero when any target failed. A
# failing input is kept as build-fuzz/crashes/<target>-<kind>-<hash>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${FUZZ_SECONDS:-20}
parallel=${FUZZ_JOBS:-$(nproc)}
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DPELORIN_BUILD_FUZZERS=ON -DPELORIN_UNITY_BUILD=ON -DPELORIN_BUILD_TESTS=OFF \
  -DPELORIN_BUILD_BENCH=OFF -DPELORIN_BUILD_VIEWER=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzzers

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/crashes"

# Runs fuzz_NAME in $work/NAME and writes its verdict there: "passed" or the reason it
# failed, and the log.
fuzz_one() {
  local target=$1 name
  name=$(basename "$target")
  name=${name#fuzz_}
  local dir=$work/$name
  mkdir -p "$dir/corpus"
  [[ -d fuzz/corpus/$name ]] && cp -r "fuzz/corpus/$name"/. "$dir/corpus"/
  local options=(-rss_limit_mb=2048 -timeout=10 "-artifact_prefix=$build/crashes/$name-")
  local dictionary=()
  [[ -f fuzz/dict/$name.dict ]] && dictionary=("-dict=fuzz/dict/$name.dict")
  if compgen -G "fuzz/crashers/$name/*" >/dev/null &&
    ! "$target" "${options[@]}" "fuzz/crashers/$name"/* >"$dir/log" 2>&1; then
    echo "a crash regression fails again" >"$dir/verdict"
    return
  fi
  # The outer limit only guards against a fuzzer that stops keeping its own time.
  if ! timeout $((seconds + 300)) "$target" "${options[@]}" "${dictionary[@]}" -max_total_time="$seconds" "$dir/corpus" \
    >>"$dir/log" 2>&1; then
    echo "the fuzzer found a failure" >"$dir/verdict"
    return
  fi
  echo passed >"$dir/verdict"
}

targets=()
for target in "$build"/fuzz/fuzz_*; do
  [[ -x "$target" ]] && targets+=("$target")
done
((${#targets[@]} > 0)) || {
  echo "fuzz: no fuzz targets were built"
  echo "fuzz: 0 passed, 1 failed"
  exit 1
}

echo "== ${#targets[@]} fuzz targets, ${seconds}s each, $parallel at a time =="
for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
  fuzz_one "$target" &
done
wait

passed=0
failed=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  dir=$work/${name#fuzz_}
  verdict=$(cat "$dir/verdict" 2>/dev/null || echo "the run ended without a verdict")
  if [[ $verdict == passed ]]; then
    passed=$((passed + 1))
    echo "$name: $(grep -E '^(Done|#[0-9]+ *DONE)' "$dir/log" | tail -n 1)"
  else
    failed=$((failed + 1))
    tail -n 60 "$dir/log"
    echo "$name: $verdict"
  fi
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
