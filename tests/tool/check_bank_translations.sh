#!/bin/bash
# Every message of the bank tool has its Russian translation, and the English
# catalogue has every plural form: lupdate brings a copy of each catalogue up
# to date with the sources, and nothing in it may be left unfinished.
#   check_bank_translations.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for lang in ru en; do
    cp "$src/translations/tester-bank_$lang.ts" "$work/"
    extra=()
    [ "$lang" = en ] && extra=(-pluralonly)
    "$lupdate" -silent -no-obsolete -locations none "${extra[@]}" "$src" -ts "$work/tester-bank_$lang.ts"
    if grep -q 'type="unfinished"' "$work/tester-bank_$lang.ts"; then
        echo "tester-bank_$lang.ts: messages with no translation:"
        grep -B3 'type="unfinished"' "$work/tester-bank_$lang.ts" | grep '<source>' || true
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "bank tool translations: complete"
exit "$status"
