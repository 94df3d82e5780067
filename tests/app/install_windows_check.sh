#!/usr/bin/env bash
# Builds the Windows installer around the given sorvel.exe (and the zoneinfo folder beside it) and
# runs it silently under Wine: it puts the program, its zone files and its uninstaller in the user's
# programs folder, a Start-menu shortcut to it and an Apps &
# features entry; the silent uninstall removes all of them and leaves the user's days as they were.
#   tests/app/install_windows_check.sh SORVEL_EXE NSIS_SCRIPT VERSION    (with WINEPREFIX set)
set -euo pipefail
exe=${1:?usage: install_windows_check.sh SORVEL_EXE NSIS_SCRIPT VERSION}
nsi=${2:?usage: install_windows_check.sh SORVEL_EXE NSIS_SCRIPT VERSION}
version=${3:?usage: install_windows_check.sh SORVEL_EXE NSIS_SCRIPT VERSION}
work=$(mktemp -d)
fail() { echo "install_windows_check: $*" >&2; exit 1; }

# Stripped, as scripts/package-windows packs it.
x86_64-w64-mingw32-strip -o "$work/sorvel.exe" "$exe"
installer=$work/sorvel-$version-windows-x64-setup.exe
zoneinfo=$(dirname "$exe")/zoneinfo
makensis -V2 -DVERSION="$version" -DSORVEL_EXE="$work/sorvel.exe" -DZONEINFO="$zoneinfo" -DOUTPUT="$installer" "$nsi"

# A folder Windows names by its environment variable, as a path here.
windows_folder() { winepath -u "$(wine cmd.exe /c echo "%$1%" | tr -d '\r')"; }
programs=$(windows_folder LOCALAPPDATA)/Programs/Sorvel
shortcut="$(windows_folder APPDATA)/Microsoft/Windows/Start Menu/Programs/Sorvel.lnk"
days=$(windows_folder APPDATA)/Sorvel
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvel'

# A day of the user's that the uninstaller must keep; one already there is left alone.
day=$days/1999-12-31.json
made_day=no
if [[ ! -e $day ]]; then
  mkdir -p "$days"
  printf '{"version":1}\n' >"$day"
  made_day=yes
fi
day_before=$(sha256sum <"$day")
trap '[[ $made_day == yes ]] && rm -f "$day"; rm -rf "$work"' EXIT

wine "$installer" /S
# The Apps & features entry is the installer's last write: on a loaded machine it can show only a
# moment after Wine reports the installer's end, so it is waited for.
deadline=$((SECONDS + 60))
until wine reg.exe query "$uninstall_key" /v NoRepair >/dev/null 2>&1 || ((SECONDS >= deadline)); do
  sleep 0.2
done
cmp -s "$work/sorvel.exe" "$programs/sorvel.exe" || fail "sorvel.exe is not installed in $programs"
diff -r -q "$zoneinfo" "$programs/zoneinfo" >&2 || fail "the zone files are not installed beside sorvel.exe"
[[ -f $programs/zoneinfo/Europe/Berlin.ics ]] || fail "no zone files in $programs/zoneinfo"
[[ -f $programs/uninstall.exe ]] || fail "no uninstaller in $programs"
[[ -f $shortcut ]] || fail "no Start-menu shortcut"
grep -qa 'Programs\\Sorvel\\sorvel.exe' "$shortcut" || fail "the shortcut does not start the installed program"
# Read whole before it is searched: grep -q leaving early would fail the pipe.
entry=$(wine reg.exe query "$uninstall_key" /v DisplayVersion 2>&1) || true
grep -q "$version" <<<"$entry" || fail "no Apps & features entry: $entry"

# The uninstaller runs from a copy of itself and returns before it is done.
wine "$programs/uninstall.exe" /S
for _ in $(seq 100); do
  [[ -e $programs || -e $shortcut ]] || break
  sleep 0.1
done
[[ ! -e $programs ]] || fail "the uninstaller left $programs"
[[ ! -e $shortcut ]] || fail "the uninstaller left the shortcut"
! wine reg.exe query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left the Apps & features entry"
[[ $(sha256sum <"$day") == "$day_before" ]] || fail "the uninstaller touched the user's days"
