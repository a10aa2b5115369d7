#!/bin/bash
# Builds the Windows edition for a lab, from this checkout, on Debian 12:
#   dist/tester-VERSION-windows-x64.zip   Tester.exe, rainbow.bmp, an empty temp.txt, README-ru.txt
#   dist/tester-VERSION-setup.exe         the installer (NSIS)
# Needs: scripts/install-deps.sh windows (the cross compiler, Wine, NSIS).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-win-release
dist=$root/dist

"$root/scripts/install-deps.sh" windows

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target Tester windows_installer >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
exe=$build/winapp/Tester.exe

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/Tester" "$dist"
cp "$exe" "$stage/Tester/Tester.exe"
cp "$root/data/rainbow.bmp" "$stage/Tester/rainbow.bmp"
: >"$stage/Tester/temp.txt"
# Notepad reads UTF-8 with a byte-order mark on every Windows; lines end in CR LF.
{ printf '\xef\xbb\xbf'; sed "s/@VERSION@/$version/g; s/\$/\r/" "$root/packaging/windows/README-ru.txt"; } \
    >"$stage/Tester/README-ru.txt"
zip=$dist/tester-$version-windows-x64.zip
rm -f "$zip"
(cd "$stage" && python3 -m zipfile -c "$zip" Tester)

setup=$dist/tester-$version-setup.exe
cp "$build/tester-$version-setup.exe" "$setup"

echo "$zip"
echo "$setup"
