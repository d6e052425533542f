#!/bin/sh
# Every text of the message catalog template has a translation in the
# given catalog, and the catalog passes msgfmt's checks.
#   catalog_complete_test.sh TEMPLATE.pot CATALOG.po
set -u
pot=$1 po=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
msgfmt --check --output-file=/dev/null "$po" || { echo "FAIL: msgfmt --check $po" >&2; exit 1; }
msgmerge --quiet --no-fuzzy-matching "$po" "$pot" --output-file="$dir/merged.po" || exit 1
msgattrib --untranslated --no-obsolete "$dir/merged.po" --output-file="$dir/untranslated.po" || exit 1
if [ -s "$dir/untranslated.po" ] && grep -q '^msgid' "$dir/untranslated.po"; then
    echo "FAIL: untranslated in $po:" >&2
    awk '/^msgid/ { n++; shown = n > 1 } /^msgstr/ { shown = 0 } shown' "$dir/untranslated.po" >&2
    exit 1
fi
echo "every text of $(basename "$pot") is translated in $(basename "$po")"
