#!/usr/bin/env bash
# The X11 primary selection with another program (xclip): text selected in a card is what xclip
# reads, and what xclip offers a middle click on the sheet pastes as a new card, saved to the day.
# Usage: primary_selection_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

card_bg="0,31,45"

offer_pid=""
trap '[[ -n $offer_pid ]] && kill "$offer_pid" 2>/dev/null; e2e_cleanup' EXIT

e2e_open "$binary"
x=$E2E_X y=$E2E_Y
shot=$out/primary_selection_e2e.png
today=$E2E_CONFIG/Sorvel/$(date +%F).sorvel
e2e_wait_sheet "$shot"

e2e_key 1
e2e_wait_output 'Tool: Card Mode'
e2e_drag 1 200 155 260 200 320 235
e2e_wait_pixel "$shot" $((x + 320)) $((y + 230)) "$card_bg"
xdotool type --delay 20 -- "call about Q3"
# Shift+Home selects the row typed, as the pointer would.
xdotool key shift+Home
got=$(timeout 5 xclip -o -selection primary) || e2e_fail "nothing in the primary selection"
[[ "$got" == "call about Q3" ]] || e2e_fail "the primary selection holds '$got'"
xdotool key Escape

printf 'milk from elsewhere' | xclip -i -selection primary -quiet &
offer_pid=$!
sleep 0.3
mark=$(e2e_output_mark)
xdotool mousemove $((x + 400)) $((y + 380)) click 2
e2e_wait_output "Auto-saved workspace for $(date +%F)" 15 "$mark"
grep -q '"content": "milk from elsewhere"' "$today" || { cat "$today" >&2; e2e_fail "no card of the pasted text"; }
grep -q '"content": "call about Q3"' "$today" || { cat "$today" >&2; e2e_fail "the typed card changed"; }
e2e_expect_running
echo "primary selection filled by a card and pasted by a middle click; screenshot $shot"
