#!/usr/bin/env bash
# Builds a release tree with Debian's hardening flags and the Debian package
# from it, then prints the package's control data and lintian's findings.
# Usage: scripts/package.sh [BUILD_DIR]   (default build/package)
# The package lands in BUILD_DIR as quillon_VERSION_ARCH.deb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/package}
"$root/scripts/setup.sh" package
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cxxflags="$(flags CPPFLAGS) $(flags CXXFLAGS | sed 's/\(^\| \)-g\( \|$\)/ /')"
"$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUILLON_TESTS=OFF -DQUILLON_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)"
cd "$dir"
rm -f quillon_*.deb
cpack -G DEB >/dev/null
deb=$(ls "$dir"/quillon_*.deb)
dpkg-deb --field "$deb"
echo "package: $deb ($(stat -c %s "$deb") bytes)"
lintian --info "$deb"
