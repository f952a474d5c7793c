#!/usr/bin/env bash
# Installs the Debian 12 packages Quillon needs, only those that are missing.
# Usage: scripts/setup.sh [run|test|package|fresh]   (run adds the X server for machines without a display)
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-tools-dev qt6-tools-dev-tools
          qt6-documentation-tools qt6-svg-dev libqt6svg6 libqt6sql6-sqlite libgl-dev
          fonts-dejavu-core netbase iproute2 libcap2-bin)
case "${1:-test}" in
    run)  packages+=(xvfb) ;;
    package) packages+=(dpkg-dev fakeroot lintian) ;;
    fresh) packages+=(debootstrap imagemagick) ;;
    test) packages+=(libbenchmark-dev nftables iputils-ping traceroute mtr-tiny nmap xvfb imagemagick x11-utils xdotool)
          packages+=(openssh-server sshfs)
          # The history's tests: a private session bus, and the data forms read back.
          packages+=(dbus jq python3)
          # bench_graph draws the same lines with Qt Charts beside our graph.
          packages+=(qt6-charts-dev)
          # The tray's test: xvfb-run needs xauth.
          packages+=(xauth) ;;
esac
# The installed tree's checks, and the Debian package.
if [ "${1:-test}" = test ]; then
    packages+=(desktop-file-utils appstream libxml2-utils file man-db dpkg-dev fakeroot)
fi
# The LAN pages' tests run a private SMB server and its client.
[ "${1:-test}" = test ] && packages+=(samba smbclient)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
fi
echo "setup: installing ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
