#!/bin/bash
# Every message of the teacher's tools has its Russian translation, and an
# English catalogue has every plural form: lupdate brings a copy of each
# catalogue up to date with the tool's sources, and nothing in it may be left
# unfinished.
#   check_translations.sh LUPDATE TOOL_DIR[:MORE_SOURCES...]...
# (tools/common, tools/bank, tools/results, tools/editor:forms/EditorWindow.ui)
set -euo pipefail
lupdate=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for arg in "$@"; do
    IFS=: read -r -a sources <<<"$arg"
    src=${sources[0]}
    for catalogue in "$src"/translations/*.ts; do
        name=$(basename "$catalogue")
        extra=()
        [[ $name == *_en.ts ]] && extra=(-pluralonly)
        cp "$catalogue" "$work/$name"
        "$lupdate" -silent -no-obsolete -locations none "${extra[@]}" "${sources[@]}" -ts "$work/$name"
        if grep -q 'type="unfinished"' "$work/$name"; then
            echo "$name: messages with no translation:"
            grep -B3 'type="unfinished"' "$work/$name" | grep '<source>' || true
            status=1
        fi
    done
done
[ "$status" -eq 0 ] && echo "tools' translations: complete"
exit "$status"
