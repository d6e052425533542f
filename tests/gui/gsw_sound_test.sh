#!/bin/sh
# GSW music in the real window. With SDL's disk driver the window plays the
# tune through the audio callback, which paces the host's words, and the
# screen drawn after the music still appears, pixel for pixel as
# zemlo-replay renders it; the samples the device got are the ones
# zemlo-replay --wav renders. Without an audio device the window says so
# once and shows the same screen at once.
#   gsw_sound_test.sh ZEMLO TESTHOST REPLAY FIND_DISPLAY GENERATOR disk|nodevice
ZEMLO=$1 TESTHOST=$2 REPLAY=$3 FIND_DISPLAY=$4 GENERATOR=$5 DEVICE=$6
. "$(dirname "$0")/lib.sh"

capture="$WORK/music.bin"
python3 "$GENERATOR" --music "$capture" || fail "generator"
"$REPLAY" --bytes "$capture" --png "$WORK/reference.png" --wav "$WORK/reference.wav" || fail "zemlo-replay"

if [ "$DEVICE" = disk ]; then
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/played.raw"
else
    export SDL_AUDIODRIVER=zemlo-no-such-driver
fi
start_host "$capture" 0 --keep-open
start_zemlo 127.0.0.1 "$PORT"
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"

# The tune and the screen words after it take about 3.5 s at 60 words a second.
tries=40
while :; do
    import -window "$window" "$WORK/shot.png" || fail "screen capture"
    offset=$("$FIND_DISPLAY" "$WORK/shot.png" "$WORK/reference.png") && break
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the screen after the music never appeared ($offset)"
    sleep 0.5
done
assert_no_error_box
messages=$(grep -c "can't open sound" "$WORK/zemlo.out")

if [ "$DEVICE" = nodevice ]; then
    [ "$messages" -eq 1 ] || fail "expected one \"can't open sound\" line, got $messages: $(cat "$WORK/zemlo.out")"
    echo "no audio device: reported once, screen shown"
    exit 0
fi
[ "$messages" -eq 0 ] || fail "the disk driver did not open: $(cat "$WORK/zemlo.out")"
python3 - "$WORK/played.raw" "$WORK/reference.wav" <<'PY' || fail "the played samples differ from zemlo-replay --wav"
import struct, sys, wave
raw = open(sys.argv[1], "rb").read()
played = struct.unpack("<%dh" % (len(raw) // 2), raw[: len(raw) // 2 * 2])
with wave.open(sys.argv[2]) as w:
    frames = w.readframes(w.getnframes())
reference = struct.unpack("<%dh" % (len(frames) // 2), frames)
per_word = 22050 // 60
tune = (1 + 30 + 30 + 12) * per_word       # control word, two notes, the rest
first = next(i for i, s in enumerate(played) if s != 0)
ref_first = next(i for i, s in enumerate(reference) if s != 0)
if ref_first != per_word:
    sys.exit("reference tune starts at %d" % ref_first)
got, want = played[first:first + tune - per_word], reference[per_word:tune]
if got != want:
    diff = next(i for i in range(min(len(got), len(want))) if got[i] != want[i]) if len(got) == len(want) else -1
    sys.exit("played %d samples of the tune, first difference at %d" % (len(got), diff))
print("played the tune: %d samples as rendered" % len(got))
PY
echo "music played, screen after it matches zemlo-replay at offset $offset"
