#!/usr/bin/env bash
# Installs what is missing, builds the command-line tool (scripts/build-release.sh) and
# runs it. Without arguments the tool cleans the bundled sample form and writes the
# cleaned page and its overlay into the current folder (replacing those of an earlier
# run); arguments are passed on to the tool, so `./scripts/run-sample.sh -d cleaned
# scans/*.tif` cleans one's own files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build-release.sh"
if [ $# -eq 0 ]; then
  # The tool's own sample run never replaces files; this one replaces an earlier run's.
  set -- --force -d . --diff ./ "$root/data/sample-form.png"
fi
exec "$root/build-release/tool/pelorin" "$@"
