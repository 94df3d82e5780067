#!/usr/bin/env bash
# Cards in the real window: key 1 chooses the card tool, a drag makes a dark card that takes the
# typing at once; typed lines become a ring, a dimmed ring with a dot (ticked by key) and a
# bullet; a click puts the caret inside a word, a double click selects a word, Ctrl+C puts it on
# the system clipboard and Ctrl+V writes it into a second card. The day file and the clipboard
# are checked, and the screenshot is kept for a look.
# Usage: cards_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

card_bg="0,31,45"

e2e_open "$binary"
x=$E2E_X y=$E2E_Y
shot=$out/cards_e2e.png
today=$E2E_CONFIG/Sorvel/$(date +%F).sorvel
e2e_wait_sheet "$shot"

e2e_drag_card "$shot"
[[ $(e2e_pixel "$shot" $((x + 425)) $((y + 200))) != "$card_bg" ]] || e2e_fail "the card is wider than dragged"

# Return goes on with the list and ends it on an empty item; Ctrl+Return ticks.
xdotool type --delay 20 -- "[] milk"
xdotool key Return
xdotool type --delay 20 -- "eggs"
xdotool key ctrl+Return Return Return
xdotool type --delay 20 -- "- note"
xdotool key Return Return
xdotool type --delay 20 -- "Call about Q3"

# Rows start 16 in from the card's corner, 21 apart; a ring is centred 8 across and 9.5 down.
e2e_screenshot "$shot"
[[ $(e2e_pixel "$shot" $((x + 114)) $((y + 136))) != "$card_bg" ]] || e2e_fail "no dot for eggs"
[[ $(e2e_pixel "$shot" $((x + 114)) $((y + 115))) == "$card_bg" ]] || e2e_fail "the milk ring is not open"
[[ $(e2e_pixel "$shot" $((x + 107)) $((y + 115))) != "$card_bg" ]] || e2e_fail "no ring for milk"

# A double click on "about" (the fourth row, at y 106 + 3 * 21 + 9) selects it; the copy reaches
# the system clipboard.
row4=$((y + 106 + 63 + 9))
xdotool mousemove $((x + 160)) $row4 click --repeat 2 --delay 80 1
sleep 0.3
e2e_key ctrl+c
clip=$(timeout 5 xclip -o -selection clipboard) || e2e_fail "nothing on the clipboard"
[[ "$clip" == "about" ]] || e2e_fail "the clipboard holds '$clip'"

# A second card, below the first; the paste goes into it.
xdotool key Escape
e2e_drag 1 95 335 200 380 300 420
e2e_wait_pixel "$shot" $((x + 290)) $((y + 415)) "$card_bg"
mark=$(e2e_output_mark)
e2e_key ctrl+v
e2e_wait_output "Auto-saved workspace for $(date +%F)" 15 "$mark"

grep -q -- '"content": "\[\] milk\\n\[x\] eggs\\n- note\\nCall about Q3"' "$today" || { cat "$today" >&2; e2e_fail "the first card's text"; }
grep -q -- '"content": "about"' "$today" || { cat "$today" >&2; e2e_fail "the pasted word is not in the second card"; }
e2e_expect_running
echo "window $E2E_WID: ${E2E_WIDTH}x${E2E_HEIGHT}; screenshot $shot"
