#!/usr/bin/env bash
# Starts the real program inside a virtual X server, grabs its window and
# writes docs/screenshot.png. A fresh settings folder makes it a first start.
# Usage: scripts/screenshot.sh [BUILD_DIR]   (default build/release, built when missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
exe="$build/app/quillon"
out="$root/docs/screenshot.png"

for tool in xvfb-run xwininfo import; do
    command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (packages xvfb, x11-utils, imagemagick)" >&2; exit 1; }
done
if [ ! -x "$exe" ]; then
    "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF -DQUILLON_BENCH=OFF
fi

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT

XDG_CONFIG_HOME="$config" xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    exe=$1 out=$2
    "$exe" & pid=$!
    window=""
    for _ in $(seq 1 100); do
        window=$(xwininfo -root -tree | awk "/\"Quillon\": \\(\"quillon\"/ { print \$1; exit }")
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "screenshot: the program showed no window" >&2
        kill "$pid" 2>/dev/null || true
        exit 1
    fi
    # Time for the first pages to fill their tables.
    sleep 3
    import -window "$window" "$out"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
' screenshot "$exe" "$out"
echo "screenshot: wrote $out"
