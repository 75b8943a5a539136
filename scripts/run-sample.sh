#!/usr/bin/env bash
# Installs what is missing, builds Pelorin and runs the command-line tool on the
# bundled sample page. Arguments are passed on to the tool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELORIN_BUILD_TESTS=OFF \
  -DPELORIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-release" -j"$(nproc)" --target pelorin_cli
exec "$root/build-release/tool/pelorin" "$@"
