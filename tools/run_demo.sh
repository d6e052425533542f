#!/bin/sh
# Shows the terminal working without a network: serves the bundled demo
# screen from zemlo-testhost on a free loopback port and opens a Zemlo
# window connected to it. The host goes away when the window is closed.
#   run_demo.sh BUILD_DIR
set -eu
build=$1
here=$(dirname "$0")
work=$(mktemp -d)
trap 'kill "$host" 2>/dev/null; rm -rf "$work"' EXIT INT TERM

python3 "$here/make_demo_screen.py" "$work/demo.bin"
"$build/tools/zemlo-testhost" --port 0 --serve "$work/demo.bin" --keep-open > "$work/port" &
host=$!
tries=50
while [ "$tries" -gt 0 ] && [ ! -s "$work/port" ]; do sleep 0.1; tries=$((tries - 1)); done
port=$(head -1 "$work/port")
[ -n "$port" ] || { echo "run_demo: zemlo-testhost did not start" >&2; exit 1; }
echo "demo host on 127.0.0.1 port $port"
"$build/src/app/zemlo" 127.0.0.1 "$port"
