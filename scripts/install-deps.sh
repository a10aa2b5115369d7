#!/bin/bash
# Installs the Debian 12 packages that a task needs, only those missing, with
# --no-install-recommends. Tasks (several may be given; default: test):
#   run      build and start the program
#   demo     the run command's demonstration without a display (Xvfb, openbox, python3, ...)
#   package  build the Debian package (scripts/package.sh)
#   windows  cross-build for Windows and run the Windows build's tests under Wine
#   test     everything the test command needs (all of the above, the fuzzer, the benchmarks)
# Options:
#   --missing     only print the missing packages, one line, and exit
#   --log FILE    send apt-get's output to FILE instead of the terminal
# Without root, sudo is used; without sudo, the missing packages and the
# command that installs them are printed, and the status is 3.
set -euo pipefail

build=(cmake g++ make qt6-base-dev qt6-base-dev-tools qt6-l10n-tools fonts-liberation doctest-dev
       pkg-config libxlsxwriter-dev zlib1g-dev)  # the results tool's workbook and its tests
demo=(xvfb openbox xdotool x11-utils x11-apps imagemagick python3)
package=(dpkg-dev lintian)
windows=(g++-mingw-w64-x86-64-posix wine64 nsis python3)
test=(
    clang libclang-rt-14-dev libbenchmark-dev                 # fuzzer, benchmarks
    libxdamage-dev libxtst-dev dbus-daemon                    # start-up and response benchmarks
    file wmctrl                                               # real-window tests
    at-spi2-core python3-pyatspi dbus                         # the screen reader's view of them
    desktop-file-utils appstream                              # the package's tests
)

only_missing=false
log=
tasks=()
while (($#)); do
    case "$1" in
        --missing) only_missing=true ;;
        --log) log="$2"; shift ;;
        run|demo|package|windows|test) tasks+=("$1") ;;
        *) echo "install-deps.sh: unknown task or option: $1" >&2; exit 2 ;;
    esac
    shift
done
((${#tasks[@]})) || tasks=(test)

packages=("${build[@]}")
for task in "${tasks[@]}"; do
    case "$task" in
        demo) packages+=("${demo[@]}") ;;
        package) packages+=("${package[@]}") ;;
        windows) packages+=("${windows[@]}") ;;
        test) packages+=("${demo[@]}" "${package[@]}" "${windows[@]}" "${test[@]}") ;;
    esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if $only_missing; then
    echo "${missing[*]}"
    exit 0
fi
((${#missing[@]})) || exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
elif command -v sudo >/dev/null; then
    SUDO=(sudo)
else
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them as root (there is no sudo here), then run this again:" >&2
    echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
    exit 3
fi
out=/dev/stdout
[ -z "$log" ] || out="$log"
{
    "${SUDO[@]}" apt-get update -qq
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
} >>"$out" 2>&1
