#!/bin/bash
# Runs a Windows program under Wine for CTest (the cross build's emulator).
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
#   scripts/wine-run.sh --start | --stop
# The prefix is $WINEPREFIX, which the tests set to a folder of the build tree.
# --start makes the prefix once, gives the faces the programs ask for to the
# fonts installed here (lib/wine-fonts.reg), and keeps one wineserver running
# for the whole test run, so that each test pays for Wine's start-up only
# once; --stop ends it.
set -euo pipefail
: "${WINEPREFIX:?must name the Wine prefix of the build tree}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all}
# No display: the programs run here need none, and Wine must not look for one.
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

case "${1:-}" in
--start)
    # The server leaves the test's output alone, or CTest would wait for it.
    "$wineserver" -p </dev/null >/dev/null 2>&1 || true  # or it runs already
    # Made once, then booted: Wine's own services start here, with no test's
    # output to hold open, and stay up with the server.
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        "$wine" wineboot -i </dev/null >/dev/null 2>&1
    fi
    "$wine" wineboot </dev/null >/dev/null 2>&1
    # The faces the programs ask for, to fonts installed here (see the file);
    # Wine's drive Z: is the root of the file system.
    fonts="$(cd "$(dirname "$0")/lib" && pwd)/wine-fonts.reg"
    "$wine" regedit /S "Z:${fonts//\//\\}" </dev/null >/dev/null 2>&1
    ;;
--stop)
    "$wineserver" -k || true
    ;;
*)
    # Wine 8 with Debian 12's glibc now and then aborts in the loader while
    # the process exits, after the program has finished and printed all it
    # had to ("Inconsistency detected by ld.so: dl-fini.c ... _dl_fini:
    # Assertion ... failed"): a thread of Wine's still loads a library while
    # exit() unloads them. The program's own result is then lost, so such a
    # run is repeated once; any other failure counts as it is.
    errors=$(mktemp)
    trap 'rm -f "$errors"' EXIT
    # A test that drives windows ends the prefix's server to start one on its
    # display. A server that the program below started would keep its output
    # open, with the services it starts, and the test would wait on them for
    # minutes: one is started here as --start does, its output elsewhere
    # (wineserver -p says 0 when it started one, 2 when one runs).
    if "$wineserver" -p </dev/null >/dev/null 2>&1; then
        "$wine" wineboot </dev/null >/dev/null 2>&1 || true
    fi
    for attempt in 1 2; do
        # Its errors are shown as they come, and kept to be looked at.
        set +e
        { "$wine" "$@" 2>&1 1>&3 3>&- | tee "$errors" >&2
          status=${PIPESTATUS[0]}; } 3>&1
        set -e
        if [ "$status" -ne 0 ] && [ "$attempt" -eq 1 ] &&
            grep -q '^Inconsistency detected by ld.so: dl-fini.c' "$errors"; then
            echo "wine-run.sh: Wine's loader aborted at exit; running it once more" >&2
            continue
        fi
        exit "$status"
    done
    ;;
esac
