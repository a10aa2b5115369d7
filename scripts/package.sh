#!/bin/bash
# Builds the Debian package for lab machines: a build of its own with Debian's
# compiler and linker flags (dpkg-buildflags: hardening included), then
# `cpack -G DEB`, then lintian. The package lands in dist/.
#   scripts/package.sh            (needs: scripts/install-deps.sh package)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-package"
dist="$root/dist"

"$root/scripts/install-deps.sh" package

export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
# CMake reads CXXFLAGS and LDFLAGS but not CPPFLAGS (which carries _FORTIFY_SOURCE).
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DTESTER_BENCHMARKS=OFF
cmake --build "$build" -j"$(nproc)"
mkdir -p "$dist"
(cd "$build" && cpack -G DEB -B "$dist")
rm -rf "$dist/_CPack_Packages"
deb="$(ls -t "$dist"/tester_*.deb | head -1)"
echo "Package: $deb"
lintian --fail-on error "$deb"
