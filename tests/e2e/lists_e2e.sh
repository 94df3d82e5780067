#!/usr/bin/env bash
# A list typed as people write it, in the real window: three items by Return alone, the second
# nested by Tab and ticked by Ctrl+Return. The day file holds the list as typed, and the
# screenshot shows the nested ring one step in, with its dot, between two open rings.
# Usage: lists_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

card_bg="0,31,45"

e2e_open "$binary"
x=$E2E_X y=$E2E_Y
shot=$out/lists_e2e.png
today=$E2E_CONFIG/Sorvel/$(date +%F).sorvel
e2e_wait_sheet "$shot"

e2e_drag_card "$shot"

xdotool type --delay 20 -- "[] one"
xdotool key Return
xdotool type --delay 20 -- "two"
xdotool key Return
xdotool type --delay 20 -- "three"
# Up to the end of "two", one level in, ticked.
xdotool key --delay 50 Up Tab ctrl+Return

want='"content": "[] one\n  [x] two\n[] three"'
for _ in $(seq 75); do
  grep -qF -- "$want" "$today" 2>/dev/null && break
  sleep 0.2
done
grep -qF -- "$want" "$today" || { cat "$today" >&2 || true; e2e_fail "the day file does not hold the list as typed"; }

# Rows start 16 in from the card's corner, 21 apart; a ring is centred 8 across and 9.5 down, a
# nested one 24 further in.
e2e_screenshot "$shot"
ring_at() { [[ $(e2e_pixel "$shot" $((x + $1)) $((y + $2))) != "$card_bg" ]]; }
ring_at 107 115 || e2e_fail "no ring for one"
! ring_at 114 115 || e2e_fail "the ring of one is not open"
ring_at 138 136 || e2e_fail "no dot in the nested ring of two"
! ring_at 107 136 || e2e_fail "two is not nested: its ring is at the card's edge"
ring_at 107 157 || e2e_fail "no ring for three"
! ring_at 114 157 || e2e_fail "the ring of three is not open"
e2e_expect_running
echo "window $E2E_WID: ${E2E_WIDTH}x${E2E_HEIGHT}; screenshot $shot"
