#!/bin/sh
# File > Save GSW Audio in the real window: the command is enabled once the
# host speaks the classic protocol, its dialog gives a name typed as
# tune.mp3 the WAV filter's extension, and the next piece of music is
# recorded into tune.wav, sample for sample as zemlo-replay --wav renders
# it. The host sends slowly enough that the music comes after the dialog.
#   gsw_record_test.sh ZEMLO TESTHOST REPLAY GENERATOR
ZEMLO=$1 TESTHOST=$2 REPLAY=$3 GENERATOR=$4
. "$(dirname "$0")/lib.sh"

capture="$WORK/capture.bin"
python3 - "$(dirname "$GENERATOR")" "$capture" <<'PY' || fail "generator"
import sys
sys.path.insert(0, sys.argv[1])
import make_demo_screen as demo
lead_in = [demo.load_coordinate("x", 0)] * 2000      # ten seconds at the host's rate
with open(sys.argv[2], "wb") as out:
    for word in lead_in + demo.music_words() + demo.demo_words():
        out.write(demo.frame(word))
PY
"$REPLAY" --bytes "$capture" --wav "$WORK/reference.wav" || fail "zemlo-replay"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/played.raw"
start_host "$capture" 0 --keep-open --rate 600
cd "$WORK" || fail "no work directory"   # the file dialog opens here
start_zemlo 127.0.0.1 "$PORT"
window=$(wait_for_window "$TERMINAL_TITLE" 15) || fail "no terminal window"
sleep 0.5
xdotool mousemove --window "$window" 20 10 click 1   # the File menu
sleep 0.5
xdotool key Down Down Down Down Return                # New, Connect Again, Save Screen, Save GSW Audio
wait_for_window '^Save GSW audio to$' 10 > /dev/null || fail "no Save GSW Audio dialog"
sleep 1   # the dialog takes keys only once it has settled
xdotool type --delay 20 "tune.mp3"
sleep 0.3
xdotool key Return

# The file is created when the music starts, and complete when it ends,
# about a second after its last word has played.
tries=60
while [ ! -s "$WORK/tune.wav" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "nothing recorded: $(grep -v dconf "$WORK/zemlo.out")"
    sleep 0.5
done
python3 - "$WORK/tune.wav" "$WORK/reference.wav" <<'PY' || fail "the recording differs from zemlo-replay --wav"
import struct, sys, time, wave

def samples(path):
    with wave.open(path) as w:
        if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, 22050):
            sys.exit("%s: not 16-bit mono at 22,050 Hz" % path)
        frames = w.readframes(w.getnframes())
    return struct.unpack("<%dh" % (len(frames) // 2), frames)

tune = (1 + 30 + 30 + 12) * (22050 // 60)
deadline = time.time() + 20
while True:
    try:
        recorded = samples(sys.argv[1])
        if len(recorded) >= tune:
            break
    except (EOFError, wave.Error, struct.error):
        pass
    if time.time() > deadline:
        sys.exit("the recording never held the whole tune")
    time.sleep(0.5)
reference = samples(sys.argv[2])
if recorded[:tune] != reference[:tune]:
    sys.exit("first difference at sample %d" % next(i for i in range(tune) if recorded[i] != reference[i]))
print("recorded the tune: %d samples as rendered" % tune)
PY
[ ! -e "$WORK/tune.mp3" ] || fail "the name kept its mp3 extension"
assert_no_error_box
echo "Save GSW Audio recorded the next piece of music into tune.wav"
