#!/bin/bash
# Builds the Debian package for lab machines: a build of its own (with
# Debian's hardening flags, as every build has them), then `cpack -G DEB`,
# then lintian. The package lands in dist/.
#   scripts/package.sh            (needs: scripts/install-deps.sh package)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-package"
dist="$root/dist"

log="$(mktemp "${TMPDIR:-/tmp}/tester-package.XXXXXX.log")"
. "$root/scripts/lib/steps.sh"

"$root/scripts/install-deps.sh" --log "$log" package || exit $?

# Debian's hardening flags come with every build (cmake/Hardening.cmake), as
# in the builds the tests run against; RelWithDebInfo gives -O2 -g, and the
# prefix map keeps the build folder's path out of the binaries.
step "$log" "Configuring the package's build" \
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$root=." \
    -DBUILD_TESTING=OFF -DTESTER_BENCHMARKS=OFF || fail_with "$log" 25
step "$log" "Building" cmake --build "$build" -j"$(nproc)" || fail_with "$log" 25
mkdir -p "$dist"
step "$log" "Making the package (cpack -G DEB)" sh -c 'cd "$1" && cpack -G DEB -B "$2"' - "$build" "$dist" || fail_with "$log" 25
rm -rf "$dist/_CPack_Packages"
deb="$(ls -t "$dist"/tester_*.deb | head -1)"
step "$log" "Checking it with lintian" lintian --fail-on error "$deb" || fail_with "$log" 25
# What lintian said, warnings included.
sed -n '/^=== Checking it with lintian/,$p' "$log" | tail -n +2
rm -f "$log"
echo "Package: $deb"
