#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop needs from it: the program,
# a valid desktop entry and AppStream metainfo, the man page, the hicolor icons at their sizes; then
# builds the Debian package and checks its file list and shared-library dependencies.
#   tests/app/install_check.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: install_check.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install_check: $*" >&2; exit 1; }

DESTDIR=$work/root cmake --install "$build" --prefix /usr >/dev/null
root=$work/root/usr
id=app.sorvel.planner
for f in bin/sorvel share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/man/man1/sorvel.1 share/icons/hicolor/scalable/apps/$id.svg; do
  [[ -f $root/$f ]] || fail "not installed: $f"
done
[[ -x $root/bin/sorvel ]] || fail "bin/sorvel is not executable"
"$root/bin/sorvel" --version | grep -q '^sorvel [0-9]' || fail "the installed program gives no version"

for size in 16 22 24 32 48 64 128 256 512; do
  icon=$root/share/icons/hicolor/${size}x${size}/apps/$id.png
  [[ -f $icon ]] || fail "no ${size}x${size} icon"
  # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4, $7*256+$8}')
  [[ "$w $h" == "$size $size" ]] || fail "the ${size}x${size} icon is ${w}x${h}"
done

desktop-file-validate "$root/share/applications/$id.desktop"
appstreamcli validate --no-net --explain "$root/share/metainfo/$id.metainfo.xml" >/dev/null ||
  { appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml"; fail "metainfo does not validate"; }
man --warnings -l "$root/share/man/man1/sorvel.1" >/dev/null 2>"$work/man.err" || true
[[ ! -s $work/man.err ]] || { cat "$work/man.err"; fail "the man page has warnings"; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/sorvel /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
  /usr/share/man/man1/sorvel.1 /usr/share/icons/hicolor/512x512/apps/$id.png \
  /usr/share/icons/hicolor/scalable/apps/$id.svg; do
  grep -qx "$f" "$work/files" || grep -qx "$f.gz" "$work/files" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libcairo2 libglfw3; do
  [[ $depends == *"$lib"* ]] || fail "the package's dependencies lack $lib: $depends"
done
echo "install_check: installed files, desktop entry, metainfo, icons and package are in order"
