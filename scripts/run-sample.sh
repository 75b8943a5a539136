#!/usr/bin/env bash
# Installs what is missing, builds the command-line tool and runs it. Without
# arguments the tool cleans the bundled sample form and writes the cleaned page and its
# overlay into the current folder (replacing those of an earlier run); arguments are
# passed on to the tool, so `./scripts/run-sample.sh -d cleaned scans/*.tif` cleans
# one's own files. Only the tool and the libraries it links are built, so only their
# packages are installed; scripts/test.sh installs and builds the rest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh" core imaging metafile formgen scan tool
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELORIN_BUILD_TESTS=OFF \
  -DPELORIN_BUILD_BENCH=OFF -DPELORIN_BUILD_VIEWER=OFF >/dev/null
cmake --build "$root/build-release" -j"$(nproc)" --target pelorin_cli
if [ $# -eq 0 ]; then
  # The tool's own sample run never replaces files; this one replaces an earlier run's.
  set -- --force -d . --diff ./ "$root/data/sample-form.png"
fi
exec "$root/build-release/tool/pelorin" "$@"
