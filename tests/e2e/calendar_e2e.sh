#!/usr/bin/env bash
# The calendar in the real window: a tap on the frame's bottom tab opens the month, a tap on a
# day saves the day shown, switches to the picked one and closes the panel; "Today" comes back.
# Usage: calendar_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

frame="0,31,45"
sheet="220,220,220"

e2e_open "$binary"
x=$E2E_X y=$E2E_Y
shot=$out/calendar_e2e.png
today=$(date +%F)
e2e_wait_pixel "$shot" $((x + 300)) $((y + 250)) "$sheet"

e2e_key 1
e2e_wait_output 'Tool: Card Mode'
e2e_drag 1 95 95 200 150 300 200

# The open panel is 180 × 220 at (210, 250); day cells are 180/7 wide and 24 apart, the first
# row 85 down, after one blank per weekday before the 1st.
xdotool mousemove $((x + 300)) $((y + 485)) click 1
e2e_wait_pixel "$shot" $((x + 315)) $((y + 315)) "$frame" 10
pick=1
[[ $(date +%d) != 01 ]] || pick=2
blanks=$(date -d "$(date +%Y-%m-01)" +%w)
index=$((blanks + pick - 1))
cx=$((210 + (index % 7) * 180 / 7 + 13)) cy=$((250 + 85 + (index / 7) * 24 + 11))
mark=$(e2e_output_mark)
xdotool mousemove $((x + cx)) $((y + cy)) click 1
picked=$(date +%Y-%m)-0$pick
e2e_wait_output "Switched to workspace: $picked" 10 "$mark"
grep -q '"cards": \[' "$E2E_CONFIG/Sorvel/$today.sorvel" || e2e_fail "the day left was not saved"
grep -q '"id": "card_1"' "$E2E_CONFIG/Sorvel/$today.sorvel" || e2e_fail "the day left lost its card"
# The panel closes, and the picked day's sheet has no card where today's was.
e2e_wait_pixel "$shot" $((x + 315)) $((y + 315)) "$sheet" 10
[[ $(e2e_pixel "$shot" $((x + 200)) $((y + 150))) != "$frame" ]] || e2e_fail "today's card shows on the picked day"

# "Today" brings today's card back; it sits left of "Week", the two centred in the panel.
xdotool mousemove $((x + 300)) $((y + 485)) click 1
e2e_wait_pixel "$shot" $((x + 315)) $((y + 315)) "$frame" 10
mark=$(e2e_output_mark)
xdotool mousemove $((x + 274)) $((y + 295)) click 1
e2e_wait_output "Switched to workspace: $today" 10 "$mark"
e2e_wait_pixel "$shot" $((x + 200)) $((y + 150)) "$frame" 10
e2e_expect_running
echo "picked $picked and came back to $today; screenshot $shot"
