#!/usr/bin/env bash
# Installs the engine's package (component pelorin_sdk) from the build folder $1 into a
# fresh prefix, then builds the outside programs in consumer/ against it twice, with
# find_package and with pkg-config's flags alone, and runs both builds as a newcomer
# would, without LD_LIBRARY_PATH.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --component pelorin_sdk --prefix "$work/prefix" >/dev/null
test -f "$work/prefix/include/pelorin/pelorin.hpp"
test -f "$work/prefix/include/pelorin/scan.hpp"

echo "-- find_package"
flags=${PELORIN_CONSUMER_FLAGS:-}
cmake -S "$here/consumer" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
env -u LD_LIBRARY_PATH "$work/cmake-build/clean_one_page"
env -u LD_LIBRARY_PATH "$work/cmake-build/clean_one_scan"

echo "-- pkg-config"
PKG_CONFIG_PATH=$(dirname "$(find "$work/prefix" -name pelorin.pc)")
export PKG_CONFIG_PATH
for program in clean_one_page:pelorin clean_one_scan:pelorin-scan; do
  # shellcheck disable=SC2046
  c++ -std=c++20 $flags "$here/consumer/${program%%:*}.cpp" $(pkg-config --cflags --libs "${program#*:}") \
    -o "$work/${program%%:*}"
  env -u LD_LIBRARY_PATH "$work/${program%%:*}"
done
