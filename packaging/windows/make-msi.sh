#!/bin/bash
# Builds the MSI package: wixl on tester.wxs, then msibuild with the database
# code page (Windows-1251) and the queries of tester-msi.sql (@VERSION@ and
# @UPGRADECODE@ filled in).
#   make-msi.sh OUT.msi VERSION PUBLISHER Tester.exe rainbow.bmp README-ru.txt
#               tester-bank.exe tester-teacher.exe tester-editor.exe tester-results.exe|none
# Without tester-results.exe the package has no results entry.
# wixl finds a file's Source only by a relative path: the files are staged.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1 version=$2 publisher=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$4" "$stage/Tester.exe"
cp "$5" "$stage/rainbow.bmp"
cp "$6" "$stage/README-ru.txt"
cp "$7" "$stage/tester-bank.exe"
cp "$8" "$stage/tester-teacher.exe"
cp "$9" "$stage/tester-editor.exe"
results=${10}
# Without it, the results' lines of tester.wxs are taken out.
if [ "$results" != none ]; then
    cp "$results" "$stage/tester-results.exe"
    cp "$here/tester.wxs" "$stage/tester.wxs"
else
    sed '/<!-- results: -->/,/<!-- :results -->/d' "$here/tester.wxs" >"$stage/tester.wxs"
fi
: >"$stage/temp.txt"
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$stage/_ForceCodepage.idt"
(cd "$stage" && wixl -a x64 -D VERSION="$version" -D PUBLISHER="$publisher" -D EXE=Tester.exe \
    -D BANK=rainbow.bmp -D LOG=temp.txt -D README=README-ru.txt -D BANKTOOL=tester-bank.exe \
    -D TEACHER=tester-teacher.exe -D EDITOR=tester-editor.exe -o tester.msi tester.wxs 2>wixl.log) || {
    cat "$stage/wixl.log" >&2
    exit 1
}
msibuild "$stage/tester.msi" -i "$stage/_ForceCodepage.idt"
upgrade_code=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/{\1}/p' "$here/tester.wxs" | tr a-f A-F)
grep -v -e '^--' -e '^$' "$here/tester-msi.sql" |
    sed "s/@VERSION@/$version/g; s/@UPGRADECODE@/$upgrade_code/g" | while IFS= read -r query; do
    msibuild "$stage/tester.msi" -q "$query"
done
mv "$stage/tester.msi" "$out"
