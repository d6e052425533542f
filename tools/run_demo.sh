#!/bin/sh
# Shows the terminal working without a network: serves the bundled demo
# screen from zemlo-testhost on a free loopback port and opens a Zemlo
# window connected to it. Closing the window ends the demo: the host goes
# away with the connection (or is stopped here), the work directory is
# removed and the exit status is the terminal's.
#   run_demo.sh BUILD_DIR
set -eu
build=$1
here=$(dirname "$0")
work=$(mktemp -d)
host=""
# The host usually ends by itself when the window closes, so a failing kill
# is no error here.
cleanup() {
    if [ -n "$host" ]; then
        kill "$host" 2>/dev/null || true
        wait "$host" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

python3 "$here/make_demo_screen.py" "$work/demo.bin"
"$build/tools/zemlo-testhost" --port 0 --serve "$work/demo.bin" --keep-open > "$work/port" &
host=$!
tries=50
while [ "$tries" -gt 0 ] && [ ! -s "$work/port" ]; do sleep 0.1; tries=$((tries - 1)); done
port=$(head -1 "$work/port")
[ -n "$port" ] || { echo "run_demo: zemlo-testhost did not start" >&2; exit 1; }
echo "demo host on 127.0.0.1 port $port"
"$build/src/app/zemlo" 127.0.0.1 "$port"
