#!/usr/bin/env bash
# Installs what is missing, builds a release and starts Quillon.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" run
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF -DQUILLON_BENCH=OFF
exe="$root/build/release/app/quillon"
# Echo requests need datagram ICMP sockets (ping_group_range) or a raw
# socket: grant the latter where we can.
if [ "$(id -u)" -eq 0 ] && command -v setcap >/dev/null; then
    setcap cap_net_raw+ep "$exe" || echo "run: could not grant the ICMP right (setcap); ping may be refused." >&2
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display here; starting Quillon inside a virtual X server (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$exe" "$@"
fi
exec "$exe" "$@"
