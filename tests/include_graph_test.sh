#!/bin/sh
# The include graph runs one way: app -> window -> script (run scripts)
# -> engine -> net, mtutor, sound, profiles -> diagnostics (limited
# diagnostic lines, below them all); sound plays what net hands it through net's sound interfaces
# (gsw_sink.h). Each line below names a source directory and the
# directories its files may include from; any other include fails the test.
set -u
src=$1
status=0
while read -r dir allowed; do
    for file in "$src/$dir"/*.h "$src/$dir"/*.cpp; do
        [ -e "$file" ] || continue
        for used in $(sed -n 's|^#include "\([a-z]*\)/.*|\1|p' "$file" | sort -u); do
            case " $allowed " in
            *" $used "*) ;;
            *) echo "$file includes from src/$used/"; status=1 ;;
            esac
        done
    done
done <<RULES
diagnostics diagnostics
net net diagnostics
mtutor mtutor diagnostics
sound sound net diagnostics
engine engine net mtutor sound profiles diagnostics
script script engine diagnostics
window window script engine net mtutor sound profiles diagnostics
RULES
exit $status
