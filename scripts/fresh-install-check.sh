#!/usr/bin/env bash
# Installs the Debian package on a freshly made minimal Debian 12 with apt,
# as a user would, then as a normal user there: runs quillon-snapshot, and
# starts the program from its desktop entry's Exec line on a virtual X
# server and takes a screenshot of the screen.
# It downloads a minimal Debian and the package's dependencies from Debian's
# archive (a few hundred MB), so it is run by hand, not in CI.
# Usage (as root): scripts/fresh-install-check.sh [PACKAGE.deb [WORK_DIR]]
#   PACKAGE.deb  default: build/package/quillon_*.deb (scripts/package.sh)
#   WORK_DIR     default: /var/tmp/quillon-fresh-install. It keeps the
#                untouched minimal Debian (base/) for the next run, the
#                system of this run (root/), the logs and screenshot.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=${1:-$(ls "$root"/build/package/quillon_*.deb 2>/dev/null | head -1)}
work=${2:-/var/tmp/quillon-fresh-install}
mirror=${MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "fresh-install-check: run as root (debootstrap, chroot)" >&2; exit 1; }
[ -f "$deb" ] || { echo "fresh-install-check: no package; build one with scripts/package.sh" >&2; exit 1; }
"$root/scripts/setup.sh" fresh
deb=$(realpath "$deb")
mkdir -p "$work"
work=$(realpath "$work")
fail() { echo "fresh-install-check: $*" >&2; exit 1; }

# The minimal Debian is made once and never changed; every run copies it.
if [ ! -f "$work/base/etc/debian_version" ]; then
    rm -rf "$work/base.partial"
    debootstrap --variant=minbase bookworm "$work/base.partial" "$mirror" >"$work/debootstrap.log" 2>&1 \
        || fail "debootstrap failed, see $work/debootstrap.log"
    mv "$work/base.partial" "$work/base"
fi
system=$work/root
rm -rf "$system" "$work/screenshot.png"
cp -a "$work/base" "$system"
cp /etc/resolv.conf "$system/etc/resolv.conf"
cp "$deb" "$system/tmp/quillon.deb"

# Inside the fresh system, as root: install the package as a user would
# (recommended packages too), then check that every program and the Qt
# plugins it loads find their libraries before anything else is added.
cat >"$system/tmp/install.sh" <<'EOF'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
before=$(dpkg-query -W -f='${Package}\n' | wc -l)
start=$(date +%s.%N)
apt-get install -y /tmp/quillon.deb >/tmp/apt-install.log 2>&1 || { cat /tmp/apt-install.log; exit 1; }
end=$(date +%s.%N)
echo "apt-get install: $(echo "$end - $start" | awk '{print $1 - $3}') s," \
     "$(grep -o 'Need to get [^ ]* [^ ]*' /tmp/apt-install.log | head -1)," \
     "$(( $(dpkg-query -W -f='${Package}\n' | wc -l) - before )) packages added"
echo "quillon installed size: $(dpkg-query -W -f='${Installed-Size}' quillon) KiB"
echo "recommended packages: $(dpkg-query -W -f='${Status} ${Package}\n' pkexec samba-common-bin smbclient 2>/dev/null | grep -c 'install ok installed') of 3 installed"
missing=$(ldd /usr/bin/quillon /usr/bin/quillon-snapshot /usr/libexec/quillon-helper \
              /usr/lib/*/qt6/plugins/platforms/libqxcb.so /usr/lib/*/qt6/plugins/sqldrivers/libqsqlite.so \
              /usr/lib/*/qt6/plugins/imageformats/libqsvg.so /usr/lib/*/qt6/plugins/iconengines/libqsvgicon.so \
          | grep 'not found' || true)
[ -z "$missing" ] || { echo "libraries not found: $missing"; exit 1; }
useradd --create-home tester
# The virtual X server and the screen reader are the check's, not the package's.
apt-get install -y -qq --no-install-recommends xvfb xauth x11-utils >/tmp/apt-x.log 2>&1 \
    || { cat /tmp/apt-x.log; exit 1; }
EOF

# As the normal user, in a network namespace of its own (only loopback):
# the snapshot program, then the desktop entry's command on a virtual screen.
cat >"$system/tmp/user.sh" <<'EOF'
set -euo pipefail
cd
XDG_RUNTIME_DIR=$(mktemp -d) # as a desktop session has one
export XDG_RUNTIME_DIR
quillon-snapshot --list >pages.txt
echo "quillon-snapshot --list: $(wc -l <pages.txt) pages"
quillon-snapshot -n "Configuration/IP/Route" >route.txt
echo "quillon-snapshot -n Configuration/IP/Route: exit 0, $(wc -l <route.txt) lines"
head -8 route.txt | tr -d '\r'
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/org.orvane.Quillon.desktop | head -1)
read -ra command <<<"${exec_line//%[fFuUickdDnNvm]/}"
echo "desktop entry Exec: ${command[*]}"
mkdir -p /tmp/screen
xvfb-run -a -s "-screen 0 1280x800x24 -fbdir /tmp/screen" bash -c '
    start=$(date +%s.%N)
    "$@" >/tmp/quillon.log 2>&1 &
    program=$!
    # The main window: named after the program, at least 100 pixels each way.
    window() { xwininfo -root -tree | grep -E "\"[^\"]*Quillon[^\"]*\": .* [0-9]{3,}x[0-9]{3,}\+" | head -1; }
    for _ in $(seq 120); do
        [ -n "$(window)" ] && break
        sleep 0.25
    done
    [ -n "$(window)" ] || { echo "no window"; cat /tmp/quillon.log; exit 1; }
    window
    echo "window after $(echo "$(date +%s.%N) - $start" | awk "{print \$1 - \$3}") s"
    sleep 3
    cp /tmp/screen/Xvfb_screen0 /tmp/screen.xwd
    kill -0 $program || { echo "the program ended"; cat /tmp/quillon.log; exit 1; }
    kill $program
    wait $program || true
    echo "the program said: $(cat /tmp/quillon.log)"
' window "${command[@]}"
EOF

unshare --mount --propagation private bash -c '
    set -e
    system=$1
    mount -t proc proc "$system/proc"
    mount -t sysfs sys "$system/sys"
    mount --rbind /dev "$system/dev"
    chroot "$system" bash /tmp/install.sh
    chroot "$system" unshare --net runuser -u tester -- bash /tmp/user.sh
' check "$system" | tee "$work/check.log"

convert "xwd:$system/tmp/screen.xwd" "$work/screenshot.png"
echo "package: $(stat -c %s "$deb") bytes; fresh system: $(du -sm "$work/base" | cut -f1) MiB before," \
     "$(du -sm "$system" | cut -f1) MiB after"
echo "screenshot: $work/screenshot.png"
