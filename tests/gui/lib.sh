# Shared helpers of the end-to-end scripts: they run inside xvfb-run, start
# the real programs and clean up what they started.
set -u
WORK=$(mktemp -d)
PIDS=""
cleanup() {
    for pid in $PIDS; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
export HOME="$WORK/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The title of a terminal window on the loopback host: "Zemlo" until it
# connects, then the host, as the default title settings say.
TERMINAL_TITLE='^(Zemlo|127\.0\.0\.1)$'

# wait_for_window NAME-PATTERN [SECONDS]: prints the first matching window id.
wait_for_window() {
    tries=$(( ${2:-10} * 10 ))
    while [ "$tries" -gt 0 ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

# wait_for_no_window NAME-PATTERN [SECONDS]: until no visible window matches.
wait_for_no_window() {
    wait_until "${2:-10}" no_window "$1"
}

no_window() {
    [ "$(window_count "$1")" -eq 0 ]
}

# wait_until SECONDS COMMAND...: until COMMAND succeeds; fails after SECONDS.
wait_until() {
    tries=$(( $1 * 10 ))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# The program's error boxes are titled "Zemlo Error".
assert_no_error_box() {
    [ "$(window_count 'Error$')" -eq 0 ] || fail "an error box appeared"
}

window_count() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l
}

# start_host CAPTURE PORT [options...]: starts zemlo-testhost (PORT 0: a free
# one), sets HOST_PID and PORT.
start_host() {
    capture=$1
    port=$2
    shift 2
    rm -f "$WORK/host.out"  # a second host must not be read the first one's port
    "$TESTHOST" --port "$port" --serve "$capture" "$@" > "$WORK/host.out" 2> "$WORK/host.err" &
    HOST_PID=$!
    PIDS="$PIDS $HOST_PID"
    if [ "$port" -ne 0 ]; then
        PORT=$port
        wait_for_listener "$port" || fail "zemlo-testhost does not listen on port $port: $(cat "$WORK/host.err")"
        return
    fi
    tries=50
    while [ "$tries" -gt 0 ] && [ ! -s "$WORK/host.out" ]; do sleep 0.1; tries=$((tries - 1)); done
    PORT=$(head -1 "$WORK/host.out")
    [ -n "$PORT" ] || fail "zemlo-testhost printed no port: $(cat "$WORK/host.err")"
}

# wait_for_listener PORT: until the test host listens on the loopback PORT.
wait_for_listener() {
    wait_until 10 listening "$(printf '0100007F:%04X' "$1")"
}

# listening ADDRESS: /proc/net/tcp has a socket in state LISTEN (0A) there.
listening() {
    awk -v address="$1" '$2 == address && $4 == "0A" { found = 1 } END { exit !found }' /proc/net/tcp
}

# start_zemlo ARGS...: starts the terminal, sets ZEMLO_PID.
start_zemlo() {
    "$ZEMLO" "$@" > "$WORK/zemlo.out" 2>&1 &
    ZEMLO_PID=$!
    PIDS="$PIDS $ZEMLO_PID"
}

# display_offset WINDOW REFERENCE.png: captures the window and prints where
# it shows REFERENCE pixel for pixel ("X Y"); fails, printing the closest
# match, when it does not. Needs FIND_DISPLAY.
display_offset() {
    import -window "$1" "$WORK/shot.png" || { echo "screen capture failed"; return 1; }
    "$FIND_DISPLAY" "$WORK/shot.png" "$2"
}

# start_local_window IMAGE: boots a copy of the floppy IMAGE in a local
# window, sets LOCAL_WINDOW once the boot had a second to draw.
start_local_window() {
    cp "$1" "$WORK/disk.mte"
    start_zemlo "$WORK/disk.mte"
    LOCAL_WINDOW=$(wait_for_window '^Zemlo local$' 15) || fail "no local window"
    sleep 1
}

# compare_with_replay WINDOW REFERENCE.png WHAT: the window shows what
# zemlo-replay rendered, pixel for pixel. Needs FIND_DISPLAY.
compare_with_replay() {
    import -window "$1" "$WORK/shot.png" || fail "screen capture of $3"
    "$FIND_DISPLAY" "$WORK/shot.png" "$2" > /dev/null || fail "$3 differs from zemlo-replay"
}

# cpu_ticks PID: user plus system time of a process, in clock ticks.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# start_window_manager: a real window manager (openbox) for tests that
# resize, maximize or switch to full screen; waits until it answers.
start_window_manager() {
    command -v openbox > /dev/null || fail "openbox is not installed (scripts/install-deps)"
    openbox --sm-disable > "$WORK/openbox.log" 2>&1 &
    PIDS="$PIDS $!"
    tries=50
    while [ "$tries" -gt 0 ] && ! wmctrl -m 2>/dev/null | grep -q Openbox; do sleep 0.1; tries=$((tries - 1)); done
    wmctrl -m 2>/dev/null | grep -q Openbox || fail "the window manager did not start"
}

# frame_geometry WINDOW: "X Y WIDTH HEIGHT" of a window on the screen.
frame_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}

# wait_for_geometry WINDOW EXPECTED [SECONDS]: until frame_geometry prints
# EXPECTED (fields given as "-" are not compared); prints the last one.
wait_for_geometry() {
    tries=$(( ${3:-5} * 10 ))
    while :; do
        got=$(frame_geometry "$1")
        if echo "$got $2" | awk '{ for (i = 1; i <= 4; i++) if ($(i + 4) != "-" && $i != $(i + 4)) exit 1 }'; then
            echo "$got"; return 0
        fi
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || { echo "$got"; return 1; }
        sleep 0.1
    done
}

# serve_demo_screen: a zemlo-testhost that serves the demo screen made by
# GENERATOR and keeps the connection open; sets PORT. PROFILES becomes the
# profiles directory, made.
serve_demo_screen() {
    python3 "$GENERATOR" "$WORK/capture.bin" || fail "generator"
    start_host "$WORK/capture.bin" 0 --keep-open
    PROFILES="$HOME/.local/share/zemlo"
    mkdir -p "$PROFILES"
}
