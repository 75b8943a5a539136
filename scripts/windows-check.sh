#!/usr/bin/env bash
# Cross-builds the engine as Pelorin.dll for 32-bit and 64-bit Windows with MinGW-w64
# and checks what a Windows caller relies on:
#   - each DLL exports exactly the ordinals 1, 2, 3, 5 and 6, with their plain names;
#   - each DLL imports from system DLLs only (the MinGW runtime is linked in);
#   - each import library binds by ordinal (read from a program linked with it);
#   - the 32-bit engine does its floating-point arithmetic in SSE2, never on the x87;
#   - under Wine, 64-bit only (this kernel runs no 32-bit programs; the 32-bit test
#     programs are built, not run): the test program that binds every export by
#     ordinal and the import-library caller pass, and the DLL's results on the
#     generated form pages equal the Linux library's, bit for bit.
# Builds in build-windows/{i686,x86_64,linux}; PELORIN_LINUX_BUILD names an existing
# Linux build folder to use instead of build-windows/linux (scripts/test.sh passes its
# plain build, whose settings are the same). Exits non-zero on the first failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
linux_build=${PELORIN_LINUX_BUILD:-}

"$root/scripts/setup-deps.sh" core imaging formgen windows

fail() {
  echo "windows-check: $*" >&2
  exit 1
}

echo "== Pelorin.dll for 32-bit and 64-bit Windows =="
for arch in i686 x86_64; do
  cmake -S . -B "build-windows/$arch" -G Ninja -DPELORIN_WERROR=ON -DPELORIN_UNITY_BUILD=ON \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-$arch.cmake" >/dev/null
  cmake --build "build-windows/$arch" -j"$jobs"
done
if [[ -z $linux_build ]]; then
  linux_build=build-windows/linux
  cmake -S . -B "$linux_build" -G Ninja -DPELORIN_WERROR=ON -DPELORIN_BUILD_TESTS=OFF \
    -DPELORIN_BUILD_VIEWER=OFF -DPELORIN_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$linux_build" -j"$jobs" --target pelorin_page_hashes

expected_exports=$'1 PL_Init\n2 PL_Done\n3 PL_Run\n5 PL_GetRemoveRakeImage\n6 PL_DestroyRemoveRakeImage'
expected_ordinals=$'1\n2\n3\n5\n6'

# "ordinal name" for every named export, from the name table (its indices count from
# the ordinal base).
exported_names() {
  "$1" -p "$2" | awk '
    /^Export Address Table -- Ordinal Base/ { base = $NF }
    /^\[Ordinal\/Name Pointer\] Table/ { inside = 1; next }
    inside && !/^[[:space:]]*\[/ { inside = 0 }
    inside { gsub(/[][]/, " "); print $1 + base, $2 }' | sort -n
}

# Every ordinal of the export address table, named or not.
exported_ordinals() {
  "$1" -p "$2" | sed -n 's/.*+base\[ *\([0-9]*\)\].*/\1/p' | sort -n
}

# The DLLs a module imports from.
imported_dlls() {
  "$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p'
}

# "ordinal" for every import from Pelorin.dll that names no function, "name" otherwise.
pelorin_imports() {
  "$1" -p "$2" | awk '
    /DLL Name:/ { inside = ($3 == "Pelorin.dll"); next }
    inside && /^[[:space:]]*$/ { inside = 0 }
    inside && NF == 3 && $1 ~ /^[0-9a-f]+$/ { print ($3 == "<none>" ? $2 + 0 : "name " $3) }' | sort -n
}

# x87 arithmetic instructions in object code: with -mfpmath=sse there must be none,
# since the x87 computes in extended precision. (Loads and stores stay: the 32-bit
# calling convention returns a double on the x87 stack, which is exact.)
x87_arithmetic() {
  "$1" -d --no-show-raw-insn "${@:2}" | awk -F'\t' 'NF >= 2 { split($2, word, " "); print word[1] }' |
    grep -E '^f(i?(add|sub|subr|mul|div|divr)[lsp]?|sqrt|prem1?|sin|cos|sincos|patan|ptan|scale|rndint|yl2x|yl2xp1|2xm1)$' || true
}

echo "== export tables, imports and floating point =="
for arch in i686 x86_64; do
  objdump=$arch-w64-mingw32-objdump
  bin=build-windows/$arch/bin
  [[ -f $bin/Pelorin.dll ]] || fail "$bin/Pelorin.dll was not built"

  names=$(exported_names "$objdump" "$bin/Pelorin.dll")
  [[ $names == "$expected_exports" ]] || fail "$arch: export names and ordinals are"$'\n'"$names"
  ordinals=$(exported_ordinals "$objdump" "$bin/Pelorin.dll")
  [[ $ordinals == "$expected_ordinals" ]] || fail "$arch: exported ordinals are" $ordinals

  while read -r dll; do
    [[ ${dll,,} =~ ^(kernel32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$ ]] ||
      fail "$arch: Pelorin.dll imports from $dll, which is not a system DLL"
  done < <(imported_dlls "$objdump" "$bin/Pelorin.dll")

  imports=$(pelorin_imports "$objdump" "$bin/pelorin_import_caller.exe")
  [[ $imports == "$expected_ordinals" ]] || fail "$arch: the import library binds" $imports

  echo "$arch: exports $(paste -sd, <<<"$names" | sed 's/,/, /g'), system imports only," \
    "import library binds by ordinal"
done

mapfile -t engine_objects < <(find build-windows/i686/engine -name '*.obj' -path '*pelorin_engine_objects*')
((${#engine_objects[@]} > 0)) || fail "no i686 engine objects found"
x87=$(x87_arithmetic i686-w64-mingw32-objdump "${engine_objects[@]}" | sort | uniq -c)
[[ -z $x87 ]] || fail "i686: the engine does x87 arithmetic:"$'\n'"$x87"
echo "i686: engine arithmetic in SSE2 only"

echo "== the 64-bit DLL under Wine =="
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
[[ -x $wine && -x $wineserver ]] || fail "Wine is not installed"
# A fresh prefix, no display (console programs need none), no offer to install Mono or
# Gecko, and a time limit, so that nothing can wait for a person.
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

run_wine() {
  timeout 300 "$wine" "$@"
}

run_wine wineboot --init >build-windows/wineboot.log 2>&1 || { cat build-windows/wineboot.log; fail "wineboot failed"; }

bin=build-windows/x86_64/bin
run_wine "$bin/pelorin_dll_test.exe" | tr -d '\r' ||
  fail "the ordinal test program failed"
run_wine "$bin/pelorin_import_caller.exe" | tr -d '\r' || fail "the import-library caller failed"

echo "== the 64-bit DLL under Wine against the Linux library, on generated form pages =="
run_wine "$bin/pelorin_page_hashes.exe" | tr -d '\r' >build-windows/page-hashes-windows.txt ||
  fail "pelorin_page_hashes.exe failed"
"$linux_build/windows/pelorin_page_hashes" >build-windows/page-hashes-linux.txt ||
  fail "pelorin_page_hashes failed"
diff -u build-windows/page-hashes-linux.txt build-windows/page-hashes-windows.txt ||
  fail "the DLL's results differ from the Linux library's"
echo "$(wc -l <build-windows/page-hashes-linux.txt) pages: the same result DIBs on Windows and Linux"
