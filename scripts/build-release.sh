#!/usr/bin/env bash
# Installs what is missing and builds the command-line tool into build-release/ (a
# Release build); with --python, the Python package as well, into
# build-release/python, so that PYTHONPATH=build-release/python /usr/bin/python3 imports
# pelorin; with --viewer, the viewer build-release/viewer/PelorinDemo. Only those
# targets and the libraries they link are built, so only their packages are installed;
# scripts/test.sh installs and builds the rest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
components=(core imaging metafile formgen scan tool)
targets=(pelorin_cli)
viewer=OFF
for option in "$@"; do
  case "$option" in
    --python)
      components+=(python)
      targets+=(pelorin_python)
      ;;
    --viewer)
      components+=(viewer)
      targets+=(PelorinDemo)
      viewer=ON
      ;;
    *)
      echo "usage: scripts/build-release.sh [--python] [--viewer]" >&2
      exit 2
      ;;
  esac
done
"$root/scripts/setup-deps.sh" "${components[@]}"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELORIN_UNITY_BUILD=ON -DPELORIN_BUILD_TESTS=OFF \
  -DPELORIN_BUILD_BENCH=OFF -DPELORIN_BUILD_VIEWER="$viewer" >/dev/null
cmake --build "$root/build-release" -j"$(nproc)" --target "${targets[@]}"
