#!/bin/sh
# The man pages against the programs' own --help: every option that --help
# names is in the page's SYNOPSIS (long forms) and has a tagged paragraph of
# its own under OPTIONS (long and short forms), and groff reads the page
# without a warning.
#   man_pages_test.sh DOCS_DIR PROGRAM...
set -u
docs=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# section RENDERED NAME: the lines of one section of a rendered page.
section() {
    awk -v name="$2" '/^[A-Z]/ { inside = ($0 == name); next } inside' "$1"
}

for program in "$@"; do
    name=$(basename "$program")
    page="$docs/$name.1"
    [ -f "$page" ] || { fail "$name has no man page $page"; continue; }
    groff -man -ww -z "$page" 2> "$dir/warnings"
    [ -s "$dir/warnings" ] && fail "$page: $(cat "$dir/warnings")"
    groff -man -Tascii -P-cbou -rLL=200n "$page" 2> /dev/null > "$dir/page"
    section "$dir/page" SYNOPSIS > "$dir/synopsis"
    section "$dir/page" OPTIONS > "$dir/options"
    "$program" --help > "$dir/help" || { fail "$name --help: exit status $?"; continue; }
    options=$(grep -oE '(^|[][ |])--?[A-Za-z][A-Za-z0-9-]*' "$dir/help" | sed 's/^[][ |]//' | sort -u)
    [ -n "$options" ] || fail "$name --help names no option"
    for option in $options; do
        case $option in
        --*) grep -qE -- "(^|[][ |])$option([][ |]|$)" "$dir/synopsis" ||
                 fail "$name: $option is not in the SYNOPSIS of $page" ;;
        esac
        # A tag line: seven blanks, then the option, alone or among its
        # other forms ("-h, --help").
        grep -qE -- "^       (-[^ ]*, )*$option(,| |$)" "$dir/options" ||
            fail "$name: $option has no paragraph under OPTIONS in $page"
    done
done
[ "$failed" -eq 0 ] && echo "every option of the programs' --help is in their man pages"
exit "$failed"
