#!/bin/sh
# The Debian package of a build: made with CPack into a temporary
# directory, it holds every file `make install` puts under /usr and nothing
# else; it depends on xdg-utils, names the project as its maintainer and the
# GPL version 3 or later as its licence; lintian finds no errors; the
# desktop entry, the MIME definitions and the manual pages are valid; the
# packaged programs run.
#   package_test.sh BUILD_DIR SOURCE_DIR
BUILD=$1
SOURCE=$2
set -u
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" > "$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$WORK"/out/zemlo_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package made"

DESTDIR="$WORK/installed" cmake --install "$BUILD" --prefix /usr > /dev/null || fail "cmake --install"
dpkg-deb -x "$deb" "$WORK/root" || fail "dpkg-deb -x"
(cd "$WORK/installed" && find . -type f | sort) > "$WORK/installed.txt"
(cd "$WORK/root" && find . -type f | sort) > "$WORK/packaged.txt"
diff "$WORK/installed.txt" "$WORK/packaged.txt" > "$WORK/files.diff" ||
    { cat "$WORK/files.diff" >&2; fail "the package and make install differ (< install, > package)"; }
for f in usr/bin/zemlo usr/bin/zemlo-replay usr/bin/zemlo-testhost usr/bin/zemlo-run usr/share/mime/packages/zemlo.xml \
         usr/share/locale/de/LC_MESSAGES/zemlo.mo usr/share/doc/zemlo/copyright usr/share/zemlo/zemlohelp.mte; do
    [ -f "$WORK/root/$f" ] || fail "$f is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | grep -q libwxgtk || fail "no runtime dependencies found: $depends"
# Execute URL and Mail to open addresses with xdg-open.
echo "$depends" | tr ',' '\n' | grep -qx ' *xdg-utils' || fail "the package does not depend on xdg-utils: $depends"
# GSW sound opens SDL2 and libsndfile when first needed.
for library in libsdl2-2.0-0 libsndfile1; do
    echo "$depends" | tr ',' '\n' | grep -qx " *$library" || fail "the package does not depend on $library: $depends"
done
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[ "$maintainer" = "Zemlo developers <zemlo@zemlo.invalid>" ] || fail "maintainer $maintainer"
# The licence: the GPL, version 3 or later, in the copyright file as the
# source tree's LICENSE has it.
copyright="$WORK/root/usr/share/doc/zemlo/copyright"
licence=$(awk '/^Files: \*$/ { files = 1 } files && /^License:/ { print $2; exit }' "$copyright")
[ "$licence" = "GPL-3.0-or-later" ] || fail "the copyright file gives the files the licence '$licence'"
grep -q 'version 3 of the License, or (at your option)' "$copyright" || fail "the copyright file lacks the licence notice"
grep -q '^ *Version 3, 29 June 2007' "$SOURCE/LICENSE" || fail "LICENSE is not the GPL version 3"

lintian "$deb" > "$WORK/lintian.txt" 2>&1
grep '^E:' "$WORK/lintian.txt" && fail "lintian reports errors"

hints=$(desktop-file-validate "$WORK/root/usr/share/applications/zemlo.desktop" 2>&1) || fail "desktop entry: $hints"
[ -z "$hints" ] || fail "desktop entry: $hints"
grep -q '^MimeType=.*application/x-zemlo-profile' "$WORK/root/usr/share/applications/zemlo.desktop" ||
    fail "the desktop entry opens no profiles"
xmllint --noout "$WORK/root/usr/share/mime/packages/zemlo.xml" || fail "MIME definitions are not well-formed"
# The MIME database built from the definitions knows the three types.
mkdir -p "$WORK/mime/packages"
cp "$WORK/root/usr/share/mime/packages/zemlo.xml" "$WORK/mime/packages/"
XDG_DATA_HOME="$WORK" XDG_DATA_DIRS="$WORK" update-mime-database "$WORK/mime" 2> "$WORK/mime.err" || fail "update-mime-database: $(cat "$WORK/mime.err")"
[ -s "$WORK/mime.err" ] && fail "update-mime-database: $(cat "$WORK/mime.err")"
for type in profile floppy trace; do
    [ -f "$WORK/mime/application/x-zemlo-$type.xml" ] || fail "no MIME type for $type files"
done

for page in "$WORK"/root/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 > /dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
[ "$(ls "$WORK"/root/usr/share/man/man1/*.1.gz | wc -l)" -eq 4 ] || fail "expected four manual pages"

version=$(DISPLAY= "$WORK/root/usr/bin/zemlo" --version) || fail "the packaged zemlo does not run"
[ "$version" = "zemlo $(dpkg-deb -f "$deb" Version)" ] || fail "version $version, package $(dpkg-deb -f "$deb" Version)"
"$WORK/root/usr/bin/zemlo-replay" 2>&1 | grep -q usage || fail "the packaged zemlo-replay does not run"
echo "package $(basename "$deb"): $(wc -l < "$WORK/packaged.txt") files as make install puts them; lintian clean"
