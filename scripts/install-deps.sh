#!/bin/bash
# Installs the Debian packages that a task needs, only those missing, with
# --no-install-recommends, printing one line per step and how far apt-get is.
# Debian 12 (bookworm) and 13 (trixie) both: a package whose name differs
# between releases is chosen from what this release's package lists hold.
# Tasks (several may be given; default: test):
#   run      build and start the program
#   demo     the run command's demonstration without a display (Xvfb, openbox, python3, ...)
#   package  build the Debian package (scripts/package.sh)
#   windows  cross-build for Windows and run the Windows build's tests under Wine
#   test     everything the test command needs (all of the above, the fuzzer, the benchmarks)
# Options:
#   --missing     only print the missing packages, one line, and exit
#   --log FILE    append apt-get's output to FILE (default: a temporary file,
#                 named if a step fails)
# Without root, sudo is used; without sudo, the missing packages and the
# command that installs them are printed, and the status is 3. A package this
# release does not have is named with the release, the others are installed
# all the same, and the status is 4.
set -euo pipefail

build=(cmake g++ make qt6-base-dev qt6-base-dev-tools qt6-l10n-tools fonts-liberation doctest-dev
       libxkbcommon-dev                          # Qt's keyboard support, which CMake looks for
       pkg-config libxlsxwriter-dev zlib1g-dev   # the results tool's workbook and its tests
       libutfcpp-dev                             # the tools' UTF-8 checks
       libxml2-dev libminizip-dev libcsv-dev)    # the bank tool's readers: XML and HTML, the zip
                                                 # containers of documents and sheets, CSV
# fonts-dejavu-core: the window frames' title font in the real-window tests
# (tests/gui/xsession.py names it; a minimal Debian's "sans" is another).
demo=(xvfb openbox xdotool x11-utils x11-apps imagemagick python3 fonts-dejavu-core)
package=(dpkg-dev lintian)
windows=(g++-mingw-w64-x86-64-posix wine64 nsis python3 fonts-dejavu-core
         wixl msitools                           # the MSI package: wixl builds it, msibuild finishes it
         dpkg-dev xz-utils bzip2                 # Debian's sources of the libraries the Windows tools are
                                                 # built with: the workbook writer, zlib, and the bank
                                                 # tool's libxml2, minizip and libcsv (dpkg-dev brings
                                                 # patch for their Debian changes; gzip is always there)
         locales)                                # a private Russian locale, so that Wine speaks Russian
test=(
    clang @clang-runtime libbenchmark-dev                     # fuzzer, benchmarks (the runtime: see below)
    libxdamage-dev libxtst-dev dbus-daemon                    # start-up and response benchmarks
    file wmctrl                                               # real-window tests
    at-spi2-core python3-pyatspi dbus                         # the screen reader's view of them
    desktop-file-utils appstream e2fsprogs adduser            # the package's tests (chattr, lsattr,
                                                              # addgroup: not in a minimal Debian 13)
    python3-openpyxl gnumeric libreoffice-calc-nogui          # spreadsheets that read the results tool's files
    poppler-utils                                             # their printouts read back (pdftotext)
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

# This release as the messages name it, e.g. "Debian GNU/Linux 13 (trixie)".
release=$( (. /etc/os-release && echo "${PRETTY_NAME:-}") 2>/dev/null) || release=
release=${release:-this system}

installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }

# clang's runtime (the sanitizers' and libFuzzer's libraries) is versioned as
# the release's clang is: libclang-rt-14-dev beside clang 14 in Debian 12,
# libclang-rt-19-dev beside clang 19 in Debian 13. The version is that of the
# clang-N the clang package depends on: the installed one's, else the one in
# apt's package lists; nothing when neither knows clang.
clang_runtime() {
    local depends version
    depends=$(dpkg-query -W -f='${Depends}' clang 2>/dev/null) || depends=
    [ -n "$depends" ] || depends=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: //p' | tr '\n' ,)
    version=$(grep -oE '(^|[ ,])clang-[0-9]+' <<<"$depends" | head -n 1 | grep -oE '[0-9]+$') || return 0
    echo "libclang-rt-$version-dev"
}

# names: the packages as this release names them; unresolved: the names that
# could not be chosen yet (apt's lists do not know what they depend on).
resolve() {
    local p name
    names=()
    unresolved=()
    for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
        case "$p" in
            @clang-runtime) name=$(clang_runtime) ;;
            *) name=$p ;;
        esac
        if [ -n "$name" ]; then names+=("$name"); else unresolved+=("$p"); fi
    done
    missing=()
    for p in "${names[@]}"; do
        installed "$p" || missing+=("$p")
    done
}

resolve
if $only_missing; then
    echo "${missing[*]}"
    exit 0
fi
((${#missing[@]} + ${#unresolved[@]})) || exit 0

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

# apt-get's whole output goes into the log; the terminal gets one line per
# step and, every few seconds, how far apt-get is (its status lines).
. "$(dirname "$0")/lib/steps.sh"
keep_log=true
if [ -z "$log" ]; then
    log="$(mktemp "${TMPDIR:-/tmp}/tester-install.XXXXXX.log")"
    keep_log=false
fi
apt_get() {
    "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o Dpkg::Use-Pty=0 "$@"
}
step "$log" "Reading Debian's package lists (apt-get update)" apt_get update -q || fail_with "$log" 25
# With the lists read, every name is chosen; a name that this release has no
# package of is said once, and the rest is installed all the same.
resolve
unknown=()
for p in "${unresolved[@]}"; do
    case "$p" in
        @clang-runtime) unknown+=("libclang-rt-N-dev (clang's runtime, N being clang's version)") ;;
        *) unknown+=("$p") ;;
    esac
done
wanted=()
for p in "${missing[@]}"; do
    policy=$(apt-cache policy "$p" 2>/dev/null) || policy=
    if grep -q '^ *Candidate: [^(]' <<<"$policy"; then
        wanted+=("$p")
    else
        unknown+=("$p")
    fi
done
missing=("${wanted[@]}")
if ((${#unknown[@]})); then
    echo "Not in $release's package lists: ${unknown[*]}." >&2
    echo "    The rest is installed; what needs these will fail or be skipped." >&2
fi
if ((${#missing[@]} == 0)); then
    $keep_log || rm -f "$log"
    ((${#unknown[@]} == 0)) || exit 4
    exit 0
fi
# apt-get brings what the named packages need as well: count it all.
total=$(apt-get -s -qq install --no-install-recommends "${missing[@]}" 2>/dev/null | grep -c '^Inst ' || true)
if [ "${total:-0}" -gt "${#missing[@]}" ]; then
    what="$total Debian packages (${#missing[@]} named, and what they need)"
elif [ "${#missing[@]}" -eq 1 ]; then
    what="the Debian package ${missing[0]}"
else
    what="${#missing[@]} Debian packages"
fi
STEP_TOTAL=$((total > ${#missing[@]} ? total : ${#missing[@]})) \
    step "$log" "Installing $what with apt-get --no-install-recommends" \
    apt_get install -y -q --no-install-recommends "${missing[@]}" || fail_with "$log" 25
$keep_log || rm -f "$log"
((${#unknown[@]} == 0)) || exit 4
