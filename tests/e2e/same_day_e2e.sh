#!/usr/bin/env bash
# The day file is the same on every system: the same card with a checklist and the same stroke,
# made in the Windows build's window (under Wine) and in the Linux build's, are auto-saved to the
# same bytes but for the moment each card was made; the Windows build's day opens again after a
# restart and shows both.
# Usage: same_day_e2e.sh WINDOWS_SORVEL_EXE LINUX_SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
windows_binary=$1
linux_binary=$2
out=$3

card_bg="0,31,45"
ink="130,130,140"
today=$(date +%F)

# make_day BINARY NAME: makes today's card and stroke in a fresh folder and keeps the auto-saved
# day as $out/NAME.sorvel.
make_day() {
  local binary=$1 name=$2 px py
  E2E_CONFIG="" E2E_LOG=""
  e2e_open "$binary"
  e2e_wait_sheet "$out/same_day_$name.png"
  e2e_drag_card "$out/same_day_$name.png"
  xdotool type --delay 20 -- "[] milk"
  xdotool key Return
  xdotool type --delay 20 -- "eggs"
  xdotool key ctrl+Return Escape
  e2e_key 2
  e2e_wait_output 'Tool: Draw Mode'
  # Few points, well apart in time, so that both windowing systems deliver every one.
  xdotool mousemove $((E2E_X + 120)) $((E2E_Y + 400)) mousedown 1
  for point in "200 420" "300 380" "400 430"; do
    sleep 0.2
    read -r px py <<<"$point"
    xdotool mousemove $((E2E_X + px)) $((E2E_Y + py))
  done
  sleep 0.2
  xdotool mouseup 1
  e2e_wait_output "Auto-saved workspace for $today" 15
  cp "$E2E_CONFIG/Sorvel/$today.sorvel" "$out/$name.sorvel"
  e2e_stop
}

# without_moments NAME: the saved day with each card's moment of making, a UTC time, left out.
without_moments() {
  sed -E 's/^( *"created_at": )"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]+)?Z"/\1"moment"/' \
    "$out/$1.sorvel" >"$out/$1_without_moments.sorvel"
  grep -q '"created_at": "moment"' "$out/$1_without_moments.sorvel" || e2e_fail "the $1 day has no UTC moment"
}

make_day "$linux_binary" linux
rm -rf "$E2E_CONFIG"
make_day "$windows_binary" windows
without_moments linux
without_moments windows
cmp "$out/linux_without_moments.sorvel" "$out/windows_without_moments.sorvel" ||
  { diff "$out/linux.sorvel" "$out/windows.sorvel" >&2; e2e_fail "the two builds saved different bytes"; }

# A restart of the Windows build shows the day it saved.
E2E_LOG=$E2E_CONFIG/restart.log
e2e_open "$windows_binary"
shot=$out/same_day_restart.png
e2e_wait_pixel "$shot" $((E2E_X + 410)) $((E2E_Y + 295)) "$card_bg"
e2e_wait_pixel "$shot" $((E2E_X + 300)) $((E2E_Y + 380)) "$ink"
echo "both saved $(wc -c <"$out/windows.sorvel") bytes; screenshot $shot"
