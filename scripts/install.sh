#!/usr/bin/env bash
# Installs Pelorin under PREFIX: the command-line tool with its libraries and the
# sample form, the C++ interfaces' libraries, headers, CMake package and pkg-config
# files (component pelorin_sdk), and the Python package when its Debian packages are
# present. It first builds, into build-release/ (scripts/build-release.sh), every
# target that the install rules name, so it works right after scripts/run-sample.sh
# and never leaves PREFIX half filled for want of a library that was not built.
#
#   scripts/install.sh PREFIX
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if (($# != 1)) || [[ $1 == -* ]]; then
  echo "usage: scripts/install.sh PREFIX" >&2
  exit 2
fi
prefix=$1
"$root/scripts/build-release.sh"
# The default target is everything the build folder installs.
cmake --build "$root/build-release" -j"$(nproc)"
cmake --install "$root/build-release" --prefix "$prefix"
