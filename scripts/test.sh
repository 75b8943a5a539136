#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite in stages: every
# test of a plain build, the Python package's tests, every test again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the parallel runs under
# ThreadSanitizer, the Windows check and the fuzz targets. Every stage runs even when an
# earlier one failed. Each stage says how long it took; the last line counts the tests
# of all stages, "tests: N passed, M failed, K skipped (in S s)", and the exit status is
# non-zero when any failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

"$root/scripts/setup-deps.sh" || exit 1

# Only instrumented programs read these.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
passed=0
failed=0
skipped=0

# stage NAME COMMAND...: runs one stage and adds its tests to the totals. A stage that
# ends its output with a line "... N passed, M failed, K skipped" (in any order, as
# pytest's "M failed, N passed, K skipped"; the skipped part may be missing) reports its
# own tests; any other stage counts as one test. A stage that fails without reporting a
# failed test (a build error, a crash) counts one failure.
stage() {
  local name=$1
  shift
  echo "== $name =="
  local started=$SECONDS
  "$@" 2>&1 | tee "$logs/stage.log"
  local status=${PIPESTATUS[0]}
  echo "== $name: $((SECONDS - started)) s =="
  local summary stage_passed stage_failed stage_skipped=0
  summary=$(grep -E '[0-9]+ (passed|failed)' "$logs/stage.log" | tail -n 1)
  if [[ -n $summary ]]; then
    stage_passed=$(grep -oE '[0-9]+ passed' <<<"$summary" | grep -oE '[0-9]+' || echo 0)
    stage_failed=$(grep -oE '[0-9]+ failed' <<<"$summary" | grep -oE '[0-9]+' || echo 0)
    stage_skipped=$(grep -oE '[0-9]+ skipped' <<<"$summary" | grep -oE '[0-9]+' || echo 0)
  elif ((status == 0)); then
    stage_passed=1 stage_failed=0
  else
    stage_passed=0 stage_failed=0
  fi
  if ((status != 0 && stage_failed == 0)); then
    stage_failed=1
  fi
  passed=$((passed + stage_passed))
  failed=$((failed + stage_failed))
  skipped=$((skipped + stage_skipped))
  if ((stage_failed > 0)); then
    echo "== $name: FAILED (exit status $status, $stage_failed failed) =="
  fi
}

# build_and_test DIR CMAKE_OPTION...: configures and builds DIR, runs its tests and
# reports "ctest: N passed, M failed, K skipped" (ctest itself counts a skipped test as
# passed).
build_and_test() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DPELORIN_WERROR=ON -DPELORIN_UNITY_BUILD=ON "$@" >/dev/null || return 1
  cmake --build "$dir" -j"$jobs" || return 1
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" | tee "$dir/ctest.log"
  local status=${PIPESTATUS[0]}
  local total failures skips
  read -r failures total < <(sed -n 's/.* \([0-9][0-9]*\) tests failed out of \([0-9][0-9]*\).*/\1 \2/p' "$dir/ctest.log" | tail -n 1)
  if [[ -z ${total:-} || $total -eq 0 ]]; then
    echo "ctest: found no tests in $dir"
    return 1
  fi
  skips=$(grep -c ' (Skipped)$' "$dir/ctest.log")
  echo "ctest: $((total - failures - skips)) passed, $failures failed, $skips skipped"
  return "$status"
}

# python_tests: the Python package's tests against the plain build. Debian packages all
# that the Dask suite imports, so a Dask suite skipped for want of a module is a broken
# installation and fails the stage rather than passing unseen.
python_tests() {
  # SIGINT on timeout lets the cluster fixtures close their workers.
  env PYTHONPATH="$root/build/python" timeout -s INT -k 30 600 /usr/bin/python3 -m pytest -q -rs -p no:cacheprovider \
    --timeout=300 "$root/python/tests" | tee "$logs/pytest.log"
  local status=${PIPESTATUS[0]}
  if grep -q '^SKIPPED .*test_dask\.py' "$logs/pytest.log"; then
    echo "python: the Dask suite was skipped, which fails the stage"
    return 1
  fi
  return "$status"
}

# The plain build is the optimised one that scripts/build-release.sh ships; the
# instrumented builds keep line tables only, which is all their reports print.
stage "build and test" \
  build_and_test build -DPELORIN_BUILD_VIEWER=ON -DCMAKE_BUILD_TYPE=Release
stage "Python package" python_tests
stage "build and test under AddressSanitizer and UndefinedBehaviorSanitizer" \
  build_and_test build-sanitize -DPELORIN_SANITIZE=ON -DPELORIN_BUILD_VIEWER=ON -DPELORIN_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
stage "engine and C++ interface under ThreadSanitizer" \
  "$root/scripts/thread-check.sh"
# The plain build already has the Linux side of the comparison.
stage "Pelorin.dll for Windows" \
  env PELORIN_LINUX_BUILD=build "$root/scripts/windows-check.sh"
stage "fuzz targets" \
  "$root/scripts/fuzz.sh"

echo "tests: $passed passed, $failed failed, $skipped skipped (in $SECONDS s)"
((failed == 0))
