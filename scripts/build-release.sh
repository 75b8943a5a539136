#!/usr/bin/env bash
# Installs what is missing and builds the command-line tool into build-release/ (a
# Release build); with --python, the Python package as well, into
# build-release/python, so that PYTHONPATH=build-release/python python3 imports
# pelorin. Only those targets and the libraries they link are built, so only their
# packages are installed; scripts/test.sh installs and builds the rest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
components=(core imaging metafile formgen scan tool)
targets=(pelorin_cli)
case "${1:-}" in
  "") ;;
  --python)
    components+=(python)
    targets+=(pelorin_python)
    ;;
  *)
    echo "usage: scripts/build-release.sh [--python]" >&2
    exit 2
    ;;
esac
"$root/scripts/setup-deps.sh" "${components[@]}"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELORIN_UNITY_BUILD=ON -DPELORIN_BUILD_TESTS=OFF \
  -DPELORIN_BUILD_BENCH=OFF -DPELORIN_BUILD_VIEWER=OFF >/dev/null
cmake --build "$root/build-release" -j"$(nproc)" --target "${targets[@]}"
