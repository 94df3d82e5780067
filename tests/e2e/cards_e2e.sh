#!/usr/bin/env bash
# Cards in the real window: key 1 chooses the card tool, a drag makes a dark card on the grid
# after its bounce, a click focuses it, and typed lines become a ring, a ring with a dot and a
# bullet. The screenshot is kept for a look.
# Usage: cards_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

card_bg="0,31,45"
white="255,255,255"
grid_line="190,190,190"

e2e_open "$binary"
x=$E2E_X y=$E2E_Y
shot=$out/cards_e2e.png
e2e_wait_pixel "$shot" $((x + 120)) $((y + 150)) "$grid_line"

e2e_key 1
e2e_wait_output 'Tool: Card Mode'

# Press in the cell at (90, 90), release in the cell ending at (420, 300): the card covers
# x 90..420 and y 90..300 once the bounce has settled.
e2e_drag 1 95 95 200 150 300 250 400 290
e2e_wait_pixel "$shot" $((x + 410)) $((y + 295)) "$card_bg"
[[ $(e2e_pixel "$shot" $((x + 425)) $((y + 200))) != "$card_bg" ]] || e2e_fail "the card is wider than dragged"

xdotool mousemove $((x + 300)) $((y + 250)) click 1
sleep 0.2
xdotool type --delay 20 -- "[] milk"
xdotool key Return
xdotool type --delay 20 -- "[x] eggs"
xdotool key Return
xdotool type --delay 20 -- "- note"

# Rows start 16 in from the card's corner and are 16.1 high, 2 apart; ring and dot are centred
# 8 across and 12 down from a row's corner.
e2e_wait_pixel "$shot" $((x + 114)) $((y + 136)) "$white"  # the dot of "eggs"
[[ $(e2e_pixel "$shot" $((x + 114)) $((y + 118))) == "$card_bg" ]] || e2e_fail "the milk ring is not open"
[[ $(e2e_pixel "$shot" $((x + 106)) $((y + 118))) != "$card_bg" ]] || e2e_fail "no ring for milk"
e2e_expect_running
echo "window $E2E_WID: ${E2E_WIDTH}x${E2E_HEIGHT}; screenshot $shot"
