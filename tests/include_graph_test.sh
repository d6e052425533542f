#!/bin/sh
# The include graph runs one way, as docs/architecture.md draws it:
#
#   app -> window -> script (run scripts) -> engine;  window -> profiles
#   engine -> net, mtutor, sound;  sound -> net (its interfaces, gsw_sink.h)
#   engine, profiles -> settings (the settings value both share)
#   everything -> diagnostics (limited diagnostic lines, below them all)
#
# A folder may include from the folders below it, directly or through
# another, and from nowhere else. Every folder under src/ needs a line in
# FOLDERS, so a new folder cannot slip past the rules. TOOLKITS names the
# folders that may include each toolkit's headers (#include <wx/...> and
# the like): the engine and the layers below it build without a display.
set -u
src=$1
status=0

# A toolkit's header directory, then the folders that may include it.
TOOLKITS="wx window app profiles
gtk window
gdk window
glib window
cairo window engine
pango engine
SDL sound
SDL2 sound
sndfile sound"

# The first path part of every include of the given form in a folder's files.
included_parts() {
    pattern=$1
    file=$2
    sed -n "s|$pattern|\\1|p" "$file" | sort -u
}

check_folder() {
    dir=$1
    shift
    allowed=" $* "
    for file in "$src/$dir"/*.h "$src/$dir"/*.cpp "$src/$dir"/*.inc; do
        [ -e "$file" ] || continue
        for used in $(included_parts '^#include "\([a-z_]*\)/.*' "$file"); do
            case "$allowed" in
            *" $used "*) ;;
            *) echo "$file includes from src/$used/"; status=1 ;;
            esac
        done
        for toolkit in $(included_parts '^#include <\([A-Za-z0-9_]*\)[-/.].*' "$file"); do
            users=$(printf '%s\n' "$TOOLKITS" | sed -n "s/^$toolkit //p")
            [ -n "$users" ] || continue
            case " $users " in
            *" $dir "*) ;;
            *) echo "$file includes the toolkit headers <$toolkit...>"; status=1 ;;
            esac
        done
    done
}

ruled=" "
while read -r dir allowed; do
    [ -d "$src/$dir" ] || { echo "src/$dir/ has a rule but no folder"; status=1; }
    ruled="$ruled$dir "
    # shellcheck disable=SC2086
    check_folder "$dir" $allowed
done <<FOLDERS
diagnostics diagnostics
settings settings diagnostics
net net diagnostics
mtutor mtutor diagnostics
sound sound net diagnostics
engine engine net mtutor sound settings diagnostics
script script engine net mtutor sound settings diagnostics
profiles profiles settings diagnostics
window window script engine profiles net mtutor sound settings diagnostics
app app window script engine profiles net mtutor sound settings diagnostics
FOLDERS

for path in "$src"/*/; do
    dir=$(basename "$path")
    case "$ruled" in
    *" $dir "*) ;;
    *) echo "src/$dir/ has no rule in $0"; status=1 ;;
    esac
done
exit $status
