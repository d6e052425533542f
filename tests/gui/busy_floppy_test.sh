#!/bin/sh
# Floppy images that do not behave. A file that cannot be a boot floppy
# (1 KB of random bytes) is refused with the "Floppy error" box, and the
# window it was meant for does not take the processor. A boot floppy whose
# program loops without ever yielding keeps it running, but after its
# first second on a small share of one core (under a third, measured as
# process CPU time over 5 seconds).
#   busy_floppy_test.sh ZEMLO
ZEMLO=$1
. "$(dirname "$0")/lib.sh"

python3 - "$WORK" <<'PY' || fail "image generator"
import os, random, sys
work = sys.argv[1]
open(os.path.join(work, "garbage.mte"), "wb").write(bytes(random.Random(26).getrandbits(8) for _ in range(1024)))
# Level 4, router set; the program at 0x5306 (image offset 0x5406) is JR $.
image = bytearray(0x134000)
image[25], image[36] = 1, 4
image[0x5406:0x5408] = b"\x18\xfe"
open(os.path.join(work, "busy.mte"), "wb").write(image)
PY

# cpu_share_percent PID SECONDS: the process's CPU time over that many
# seconds, in percent of one core.
cpu_share_percent() {
    before=$(cpu_ticks "$1")
    sleep "$2"
    after=$(cpu_ticks "$1")
    echo $(( (after - before) * 100 / ($(getconf CLK_TCK) * $2) ))
}

start_zemlo "$WORK/garbage.mte"
wait_for_window '^Floppy error$' 15 > /dev/null || fail "no Floppy error box for a 1 KB image"
share=$(cpu_share_percent "$ZEMLO_PID" 3)
echo "refused image: $share% of a core"
[ "$share" -lt 10 ] || fail "the refused image's window takes $share% of a core"
kill "$ZEMLO_PID"

start_zemlo "$WORK/busy.mte"
wait_for_window '^Zemlo' 15 > /dev/null || fail "no window for the busy floppy"
sleep 3
[ "$(window_count '^Floppy error$')" -eq 0 ] || fail "the busy floppy was refused"
share=$(cpu_share_percent "$ZEMLO_PID" 5)
echo "busy program: $share% of a core"
[ "$share" -lt 33 ] || fail "the busy program takes $share% of a core"
kill -0 "$ZEMLO_PID" 2>/dev/null || fail "the terminal is gone"
