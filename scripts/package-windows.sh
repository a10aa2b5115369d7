#!/bin/bash
# Builds the Windows edition for a lab, from this checkout, on Debian 12 or 13:
#   dist/tester-VERSION-windows-x64.zip   Tester.exe, rainbow.bmp, an empty temp.txt, README-ru.txt,
#                                         the teacher's tools (tester-teacher.exe, tester-bank.exe,
#                                         tester-editor.exe, tester-results.exe once it is built
#                                         for Windows)
#   dist/tester-VERSION-setup.exe         the installer (NSIS)
#   dist/tester-VERSION.msi               the same as a Windows Installer package (wixl)
# Needs: scripts/install-deps.sh windows (the cross compiler, Wine, NSIS, wixl).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-win-release
dist=$root/dist

"$root/scripts/install-deps.sh" windows

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target Tester windows_tools windows_readme windows_zip \
    windows_installer windows_msi >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

mkdir -p "$dist"
# The zip as packaging/windows/make-zip.sh lays it out.
zip=$dist/tester-$version-windows-x64.zip
cp "$build/tester-$version-windows-x64.zip" "$zip"

setup=$dist/tester-$version-setup.exe
cp "$build/tester-$version-setup.exe" "$setup"
msi=$dist/tester-$version.msi
cp "$build/tester-$version.msi" "$msi"

echo "$zip"
echo "$setup"
echo "$msi"
