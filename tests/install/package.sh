#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks what apt and
# Debian's policy read in it: the relations, the maintainer, and the files
# Debian wants beside the program's.
# Usage: package.sh BUILD-DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null || fail "cpack"
deb=$(ls "$out"/quillon_*.deb)
field() { dpkg-deb --field "$deb" "$1"; }

depends=$(field Depends)
for package in libqt6widgets6 libqt6help6 libqt6sql6-sqlite libqt6svg6 iputils-ping netbase; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done
[ "$(field Recommends)" = "pkexec, samba-common-bin, smbclient" ] || fail "Recommends: $(field Recommends)"
[ "$(field Suggests)" = "samba, sshfs" ] || fail "Suggests: $(field Suggests)"
maintainer=$(field Maintainer)
[[ "$maintainer" =~ ^[^\<]+\ \<[^@\>]+@[a-z0-9.-]+\.[a-z]+\>$ && "$maintainer" != *localhost* ]] \
    || fail "Maintainer: $maintainer"

files=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for f in ./usr/bin/quillon ./usr/bin/quillon-snapshot ./usr/libexec/quillon-helper \
         ./usr/share/doc/quillon/copyright ./usr/share/doc/quillon/changelog.gz \
         ./usr/share/man/man1/quillon.1.gz ./usr/share/man/man1/quillon-snapshot.1.gz \
         ./usr/share/polkit-1/actions/org.orvane.quillon.policy ./usr/share/applications/org.orvane.Quillon.desktop; do
    grep -qx -- "$f" <<<"$files" || fail "$f is not in the package"
done
# Read whole before searching: grep -q would stop reading at the first match
# and end tar with SIGPIPE, which pipefail reports as a failure.
policy=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/polkit-1/actions/org.orvane.quillon.policy)
grep -q '>/usr/libexec/quillon-helper<' <<<"$policy" || fail "the policy does not name /usr/libexec/quillon-helper"
echo "package OK"
