#!/bin/bash
# Fetches and unpacks the source packages of Debian's own release on this
# machine, as Debian ships them, for the Windows build to compile (the
# workbook library and zlib under it). apt fetches them with a setup of its
# own under DIR: deb-src lines made from the Debian repositories this
# machine's apt reads, its own lists and cache; the system's apt setup is not
# touched. apt checks every file against the release's signed indexes, with
# the machine's Debian keyring.
#   scripts/debian-source.sh DIR PACKAGE...
# Each package is unpacked in DIR as PACKAGE-VERSION; one already there is
# not fetched again.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 DIR PACKAGE..." >&2; exit 2; }
dir=$1
shift
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

wanted=()
for package in "$@"; do
    if ! compgen -G "$dir/$package-[0-9]*/" >/dev/null; then
        wanted+=("$package")
    fi
done
[ ${#wanted[@]} -gt 0 ] || exit 0

for tool in apt-get dpkg-source; do
    command -v "$tool" >/dev/null || {
        echo "debian-source.sh: $tool is missing (apt-get install dpkg-dev)" >&2
        exit 1
    }
done

apt=$dir/apt
mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
: >"$apt/status"
# The source lines of every Debian repository apt reads here (the release, its
# updates and security suites), whatever form the system's list has.
apt-get indextargets --format 'deb-src $(REPO_URI) $(RELEASE) $(COMPONENT)' \
    'Origin: Debian' 'Identifier: Packages' | sort -u >"$apt/sources.list.d/debian-source.list"
if [ ! -s "$apt/sources.list.d/debian-source.list" ]; then
    echo "debian-source.sh: this machine's apt reads no Debian repository (is 'apt-get update' done?)" >&2
    exit 1
fi
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "debian-source.sh: no release codename in /etc/os-release" >&2; exit 1; }

options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/sources.list.d"
         -o Dir::State::Lists="$apt/lists" -o Dir::State::status="$apt/status"
         -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1 -o APT::Get::Only-Source=1)
apt-get "${options[@]}" -q update
# The release's own suite: a security suite may lack a package's sources.
cd "$dir"
apt-get "${options[@]}" -q source -t "$codename" "${wanted[@]}"
