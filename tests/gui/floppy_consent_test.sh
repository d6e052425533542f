#!/bin/sh
# A profile file's floppy images under strace: a text file is opened for
# reading and writing only once the user has allowed it, and a FIFO or a
# device (named, or behind a link) is neither asked about nor opened at all.
# Two profiles open in one process from the command line; every box that
# comes up is answered.
#   floppy_consent_test.sh ZEMLO
ZEMLO=$1
. "$(dirname "$0")/lib.sh"

command -v strace > /dev/null || fail "strace is not installed (scripts/install-deps)"
ask='^Use the profile.s floppy image\?$'
OPENS=  # a path the next run waits to see opened, once ALLOWED_BY's answer is "use"
ALLOWED_BY=
profiles="$HOME/.local/share/zemlo"
mkdir -p "$profiles"
text="$WORK/notes.txt"
fifo="$WORK/pipe"
seq 1 2000 > "$text"
cp "$text" "$WORK/notes.orig"
mkfifo "$fifo"
ln -s /dev/zero "$WORK/disk.mte"
# write_profile NAME DRIVE0 DRIVE1
write_profile() {
    printf 'MTUTORBOOT=1\nFLOPPY0M=1\nFLOPPY0NAM=%s\nFLOPPY1M=1\nFLOPPY1NAM=%s\n' "$2" "$3" > "$profiles/$1.ppf"
}

# run ANSWER PROFILES...: runs the terminal under strace, answering the
# image question with ANSWER and every error box with Escape or Return, until a
# terminal window is up and no box has come for a while; the trace goes to
# $WORK/trace, the number of questions asked to ASKED.
run() {
    answer=$1
    shift
    rm -f "$WORK/trace"
    strace -f -qq -e trace=open,openat,creat -o "$WORK/trace" "$ZEMLO" "$@" > "$WORK/zemlo.out" 2>&1 &
    ZEMLO_PID=$!
    PIDS="$PIDS $ZEMLO_PID"
    questions=""
    quiet=0
    rounds=80
    while [ "$rounds" -gt 0 ] && [ "$quiet" -lt 6 ]; do
        # Boxes can stack (a window's boot reports while another's box is
        # up), and only the newest takes keys: every box gets its key.
        boxes=$(xdotool search --onlyvisible --name "$ask|rror\$" 2>/dev/null)
        quiet=$((quiet + 1))
        [ "$(window_count '^Zemlo')" -gt 0 ] || quiet=0
        for box in $boxes; do
            # A box now and then misses one key or the other: both, by turns.
            key=Escape
            [ $((rounds % 2)) -eq 0 ] || key=Return
            if xdotool getwindowname "$box" 2>/dev/null | grep -Eq "$ask"; then
                key=$answer
                case " $questions " in *" $box "*) ;; *) questions="$questions $box" ;; esac
            fi
            xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box" 2>/dev/null
            xdotool key --window "$box" "$key" 2>/dev/null
            quiet=0
        done
        sleep 0.2
        rounds=$((rounds - 1))
    done
    # An allowed image opens after its answer, later still on a loaded
    # machine: the terminal is ended only once the trace shows it.
    if [ -n "$OPENS" ] && [ "$(stored_use "$ALLOWED_BY")" = 1 ]; then
        wait_until 30 opened_rw "$OPENS"
    fi
    # strace detaches when it is ended: the terminal itself is ended, and
    # strace goes with it.
    for pid in $(pgrep -P "$ZEMLO_PID"); do kill "$pid" 2>/dev/null; done
    wait "$ZEMLO_PID" 2>/dev/null
    ASKED=$(echo $questions | wc -w)
}

# stored_use PROFILE_FILE: the floppy image answer the configuration store
# holds for PROFILE_FILE (1 use, 0 don't), empty when it holds none.
stored_use() {
    awk -v file="profile=$1" '$0 == file { found = 1; next } /^\[/ { found = 0 } found && /^use=/ { sub(/^use=/, ""); print }' \
        "$HOME/.config/zemlo/zemlo.conf" 2>/dev/null
}

# opened_rw PATH: whether the trace shows PATH opened for writing.
opened_rw() {
    grep -F "\"$1\"" "$WORK/trace" | grep -Eq 'O_RDWR|O_WRONLY|creat\('
}

write_profile received "$text" "$fifo"
write_profile device "$WORK/disk.mte" /dev/zero
run alt+d received.ppf device.ppf
# The FIFO and the devices are refused before any question.
[ "$ASKED" -eq 1 ] || fail "$ASKED questions, not one about the text file: $(cat "$WORK/zemlo.out")"
opened_rw "$text" && fail "the refused text file was opened for writing: $(grep -F "$text" "$WORK/trace")"
for path in "$fifo" /dev/zero "$WORK/disk.mte"; do
    grep -Fq "\"$path\"" "$WORK/trace" && fail "$path was opened: $(grep -F "\"$path\"" "$WORK/trace")"
done
cmp -s "$text" "$WORK/notes.orig" || fail "the text file changed"
grep -q 'not opened, the user did not allow it' "$WORK/zemlo.out" || fail "no line about the refused image"

# The refusal is remembered: no question the next time.
run alt+u received.ppf
[ "$ASKED" -eq 0 ] || fail "asked again about a refused image"
opened_rw "$text" && fail "the remembered refusal opened the text file for writing"

# Allowed under another profile file: now the text file opens. The answer
# goes in by key, and now and then a box takes none of the keys sent to it
# for a whole run (ending the terminal then answers it "don't use"): where
# the store holds no "use" for the new profile file, the run is made again
# under a fresh one, so the question comes anew, up to three times. Once
# "use" is stored, the image must have been opened.
attempt=1
while :; do
    write_profile "accepted$attempt" "$text" ""
    OPENS=$text ALLOWED_BY="$profiles/accepted$attempt.ppf"
    run alt+u "accepted$attempt.ppf"
    OPENS= ALLOWED_BY=
    [ "$ASKED" -eq 1 ] || fail "$ASKED questions for the same image in another profile file, not one: $(cat "$WORK/zemlo.out")"
    stored=$(stored_use "$profiles/accepted$attempt.ppf")
    [ "$stored" = 1 ] && break
    [ "$attempt" -lt 3 ] || fail "the question never took the answer Use in $attempt runs: $(cat "$WORK/zemlo.out")"
    echo "run $attempt: the question took ${stored:-no} answer, not Use; again under a fresh profile file"
    attempt=$((attempt + 1))
done
opened_rw "$text" || fail "the allowed text file was not opened: $(grep -F "$text" "$WORK/trace"); $(cat "$WORK/zemlo.out")"
echo "profile floppy images: opened only when allowed, FIFOs and devices never"
