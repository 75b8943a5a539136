#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the tools need.
# Every component lists its packages in scripts/deps/<component>.txt; this script
# installs whatever of them is missing, so a fresh Debian 12 machine needs nothing by
# hand.
#   scripts/setup-deps.sh [COMPONENT...]      (default: every component)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

lists=()
if (($# == 0)); then
  lists=("$here"/deps/*.txt)
else
  for component in "$@"; do
    [[ -f "$here/deps/$component.txt" ]] || {
      echo "setup-deps: no package list scripts/deps/$component.txt" >&2
      exit 2
    }
    lists+=("$here/deps/$component.txt")
  done
fi

wanted=$(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for pkg in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "setup-deps: these Debian packages are missing: ${missing[*]}" >&2
  echo "setup-deps: run this script as root, or install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "setup-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
