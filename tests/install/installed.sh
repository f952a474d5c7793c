#!/usr/bin/env bash
# Installs the build tree into a temporary root as a package would (prefix
# /usr) and checks what is installed as the desktop's tools see it.
# Usage: installed.sh BUILD-DIR
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
usr=$stage/usr

for f in bin/quillon bin/quillon-snapshot libexec/quillon-helper; do
    [ -x "$usr/$f" ] || fail "$f is not installed as a program"
done
for f in share/quillon/quillon.qhc share/quillon/quillon.qch \
         share/applications/org.orvane.Quillon.desktop share/metainfo/org.orvane.Quillon.metainfo.xml \
         share/polkit-1/actions/org.orvane.quillon.policy share/man/man1/quillon.1 share/man/man1/quillon-snapshot.1 \
         share/icons/hicolor/scalable/apps/quillon.svg; do
    [ -s "$usr/$f" ] || fail "$f is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
    icon=$usr/share/icons/hicolor/${size}x${size}/apps/quillon.png
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $icon is not a ${size}px PNG"
done

desktop-file-validate "$usr/share/applications/org.orvane.Quillon.desktop" || fail "desktop entry"
grep -qx 'Categories=Network;System;Monitor;' "$usr/share/applications/org.orvane.Quillon.desktop" \
    || fail "desktop entry categories"
appstreamcli validate --no-net "$usr/share/metainfo/org.orvane.Quillon.metainfo.xml" >/dev/null \
    || fail "metainfo: $(appstreamcli validate --no-net "$usr/share/metainfo/org.orvane.Quillon.metainfo.xml")"

# pkexec finds the action by the helper's installed path and operation.
policy=$usr/share/polkit-1/actions/org.orvane.quillon.policy
grep -q '<annotate key="org.freedesktop.policykit.exec.path">/usr/libexec/quillon-helper</annotate>' "$policy" \
    || fail "policy does not name /usr/libexec/quillon-helper"
for operation in destroy-tcp unmount close-share close-session read-smb-state end-process; do
    grep -q "<annotate key=\"org.freedesktop.policykit.exec.argv1\">$operation</annotate>" "$policy" \
        || fail "policy has no $operation action"
done
xmllint --noout "$policy" || fail "policy is not well-formed XML"

for page in quillon quillon-snapshot; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
done

# The installed programs run from where they are installed.
# Listed whole first: grep -q stopping early would end the program with SIGPIPE.
pages=$("$usr/bin/quillon-snapshot" --list) || fail "installed quillon-snapshot --list"
grep -qx 'Connections/TCP' <<<"$pages" || fail "installed quillon-snapshot --list: no Connections/TCP"
grep -Fqx 'Scanner FIRST LAST [--timeout MS]' <<<"$pages" || fail "installed quillon-snapshot --list: no Scanner"
page=$("$usr/bin/quillon-snapshot" -n Connections/UDP) || fail "installed quillon-snapshot page"
[ "${page%%$'\r'*}" = Quillon ] || fail "installed quillon-snapshot wrote: ${page:0:80}"
status=0
"$usr/libexec/quillon-helper" destroy-tcp 127.0.0.1 1 127.0.0.1 >/dev/null || status=$?
[ "$status" -eq 2 ] || fail "installed helper accepted a malformed request (status $status)"
echo "installed tree OK"
