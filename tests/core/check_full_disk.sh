#!/bin/bash
# A results log on a small file system that fills up, with and without the
# append-only attribute: a finish that does not fit is refused with "Disk full"
# and leaves the log byte-identical, and once there is room again the same
# finish appends its block whole.
#   check_full_disk.sh LOG_APPEND_HELPER
# Needs the superuser (to mount a tmpfs); exits 77 (skipped) otherwise.
set -euo pipefail
helper=$1

skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "mounting a small file system needs root"
disk=$(mktemp -d)
cleanup() {
    chattr -a "$disk/temp.txt" 2>/dev/null || true
    umount "$disk" 2>/dev/null || true
    rm -rf "$disk"
}
trap cleanup EXIT
mount -t tmpfs -o size=64k,mode=0755 tmpfs "$disk" 2>/dev/null || skip "cannot mount a tmpfs here"

failures=0
check() {  # WHAT CONDITION...
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

# The bytes one finish appends, taken from a log on an ordinary disk.
scratch=$(mktemp -d)
trap 'cleanup; rm -rf "$scratch"' EXIT
: > "$scratch/block"
"$helper" "$scratch/block" "Full" 1
# The log ends a little before a page boundary, so the block needs a page
# that the full disk no longer has: without room secured first, part of it
# would be written.
head -c 4000 /dev/zero | tr '\0' 'x' > "$scratch/earlier"
cat "$scratch/earlier" "$scratch/block" > "$scratch/after"

log=$disk/temp.txt
for mode in plain append-only; do
    chattr -a "$log" 2>/dev/null || true
    rm -f "$log" "$disk/filler"
    cp "$scratch/earlier" "$log"
    if [ "$mode" = append-only ] && ! chattr +a "$log" 2>/dev/null; then
        echo "skipped: the append-only part: chattr +a is not allowed on this tmpfs"
        continue
    fi
    dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true  # fills the disk

    status=0
    message=$("$helper" "$log" "Full" 1 2>&1) || status=$?
    check "$mode: refused when full" [ "$status" = 1 ]
    check "$mode: the message is Disk full ($message)" [ "$message" = "Disk full" ]
    check "$mode: the log is unchanged" cmp -s "$log" "$scratch/earlier"

    rm -f "$disk/filler"
    check "$mode: the same finish appends once there is room" "$helper" "$log" "Full" 1
    check "$mode: the log holds the earlier bytes and the whole block" cmp -s "$log" "$scratch/after"
done
[ "$failures" = 0 ]
