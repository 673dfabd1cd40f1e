#!/usr/bin/env bash
# Builds the Debian package, validates the desktop entry, the AppStream metadata and the package
# itself (lintian: no errors), installs it with apt-get as a user would, converts a small
# generated disc with the installed sorrelin-cli, checks the track files, and removes the
# package again. The package is built in its own folder, configured for the prefix /usr.
set -euo pipefail
root=${SORRELIN_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build="$root/build-package"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DSORRELIN_GUI=ON -DBUILD_TESTING=OFF -DSORRELIN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/sorrelin_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/sorrelin_*.deb)
echo "Package: $deb"
dpkg-deb --field "$deb" Package Version Depends Suggests

fail() { echo "40-package: $*" >&2; exit 1; }
work=$(mktemp -d)
installed=0
cleanup() {
  [ "$installed" -eq 0 ] || $sudo apt-get remove -y sorrelin >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The package's desktop entry and AppStream metadata as the package holds them (validate-tree
# also checks that the metadata's launchable desktop entry is there), then the package itself:
# lintian errors fail the stage, and no warning is expected.
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/org.sorrelin.Sorrelin.desktop" ||
  fail "desktop entry"
appstreamcli validate-tree --no-net "$work/root" || fail "AppStream metadata"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$deb" >/dev/null
installed=1
for f in /usr/bin/sorrelin-cli /usr/share/man/man1/sorrelin-cli.1.gz \
  /usr/share/doc/sorrelin/copyright /usr/share/doc/sorrelin/changelog.gz \
  /usr/share/bash-completion/completions/sorrelin-cli; do
  [ -e "$f" ] || fail "$f is not installed"
done
# The package always holds the window: a package without it fails here.
for f in /usr/bin/Sorrelin /usr/share/man/man1/Sorrelin.1.gz /usr/share/sorrelin/Sorrelin.hlp \
  /usr/share/icons/hicolor/scalable/apps/sorrelin.svg \
  /usr/share/applications/org.sorrelin.Sorrelin.desktop \
  /usr/share/metainfo/org.sorrelin.Sorrelin.metainfo.xml; do
  [ -e "$f" ] || fail "$f is not installed"
done
dpkg-deb --field "$deb" Suggests | grep -qw mame-tools || fail "the package does not suggest mame-tools"
# The libraries the program loads only when a run needs one are named, as no program links them.
for dep in libflac12 libwavpack1 libsndfile1 libssl3 zlib1g libexpat1 libzip4; do
  dpkg-deb --field "$deb" Depends | grep -qE "(^|, )$dep( |,|\$)" || fail "the package does not depend on $dep"
done
# The desktop database, rebuilt by the install, offers the program for cue sheets and CHDs.
cache=/usr/share/applications/mimeinfo.cache
if [ -f "$cache" ]; then
  grep -q '^application/x-cue=.*org\.sorrelin\.Sorrelin\.desktop' "$cache" ||
    fail "the desktop database does not offer Sorrelin for application/x-cue"
  grep -q '^application/x-mame-chd=.*org\.sorrelin\.Sorrelin\.desktop' "$cache" ||
    fail "the desktop database does not offer Sorrelin for CHD images"
fi
# The MIME type of CHD images, by content as well as by name.
xmllint --noout /usr/share/mime/packages/sorrelin.xml || fail "the CHD MIME type is no XML"
if [ -f /usr/share/mime/aliases ]; then
  grep -q '^application/x-chd application/x-mame-chd$' /usr/share/mime/aliases ||
    fail "the MIME database does not take application/x-chd for CHD images"
fi
for size in 16 22 24 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/sorrelin.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not a $size-pixel PNG"
done

# The installed window under Xvfb: its WM_CLASS is what the desktop entry's StartupWMClass says
# (so that docks match the window to its launcher), and its _NET_WM_ICON holds every size Qt
# hands the window manager (up to 128; it leaves larger ones out).
wmclass=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/org.sorrelin.Sorrelin.desktop)
[ -n "$wmclass" ] || fail "the desktop entry has no StartupWMClass"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  /usr/bin/Sorrelin 2>/dev/null & pid=$!
  id=""
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "^Sorrelin V1.4 by Zendrik\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] && xprop -id "$id" WM_CLASS && xprop -id "$id" -notype _NET_WM_ICON |
    grep -o "Icon ([0-9]* x [0-9]*)" | sort -u
  kill "$pid"
' >"$work/window" 2>&1 || true
grep -q "^WM_CLASS(STRING) = \"Sorrelin\", \"$wmclass\"\$" "$work/window" ||
  fail "WM_CLASS is not \"Sorrelin\", \"$wmclass\": $(head -n 3 "$work/window")"
for size in 16 22 24 32 48 64 128; do
  grep -q "^Icon ($size x $size)" "$work/window" || fail "the window's icon has no $size-pixel size"
done
echo "40-package: the window's WM_CLASS matches its desktop entry, and its icon holds every size"

# A small disc: a MODE1/2352 data track of 10 sectors, then an audio track of 5 with a pregap
# of 2 (INDEX 00 at 10, INDEX 01 at 12). Every byte of sector n is n.
sector() { head -c "$2" /dev/zero | tr '\0' "\\$(printf %03o "$1")"; }
for n in $(seq 0 16); do sector "$n" 2352; done >"$work/disc.bin"
printf 'FILE "disc.bin" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n' >"$work/disc.cue"
printf '  TRACK 02 AUDIO\r\n    INDEX 00 00:00:10\r\n    INDEX 01 00:00:12\r\n' >>"$work/disc.cue"
(cd "$work" && /usr/bin/sorrelin-cli disc.cue out) >"$work/log" || fail "sorrelin-cli failed"
grep -q "out_Track02.wav has been written" "$work/log" || fail "no end line in the log"

# Track 1 ends with the sector at track 2's INDEX 00 (sector 10): 11 sectors of user data.
for n in $(seq 0 10); do sector "$n" 2048; done >"$work/want1"
cmp -s "$work/want1" "$work/out_Track01.iso" || fail "track 1 holds the wrong bytes"
for n in $(seq 12 16); do sector "$n" 2352; done >"$work/want2"
tail -c +45 "$work/out_Track02.wav" | cmp -s "$work/want2" - || fail "track 2 holds the wrong audio"
[ "$(od -An -t u4 -j 40 -N 4 "$work/out_Track02.wav" | tr -d ' ')" = $((5 * 2352)) ] ||
  fail "the WAV header states the wrong data size"
file "$work/out_Track02.wav" | grep -q "WAVE audio" || fail "file does not see a WAV file"
/usr/bin/sorrelin-cli --version
echo "40-package: the installed package converts"

# Installed under another prefix, the help file lies where the window looks for it: in
# ../share/sorrelin seen from the program's folder.
if [ -x "$build/app/Sorrelin" ]; then
  cmake --install "$build" --prefix "$work/elsewhere" >/dev/null
  [ -f "$work/elsewhere/bin/../share/sorrelin/Sorrelin.hlp" ] ||
    fail "installed under another prefix, the help file is not in ../share/sorrelin"
  echo "40-package: the help file goes with the program under any prefix"
fi
