#!/usr/bin/env bash
# A selection carried to the next day in the real window: a card with a stroke below it, both
# gathered with a Shift+drag, moved two cells with one drag, copied (the card's text reaches the
# system clipboard), and pasted on the next day at the pointer with fresh identifiers. Both days'
# files are checked after their saves.
# Usage: selection_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

card_bg="0,31,45"
blue="100,150,255"

e2e_open "$binary"
x=$E2E_X y=$E2E_Y
shot=$out/selection_e2e.png
today=$E2E_CONFIG/Sorvel/$(date +%F).sorvel
tomorrow=$E2E_CONFIG/Sorvel/$(date -d tomorrow +%F).sorvel
e2e_wait_sheet "$shot"

# The card covers x 180..330, y 150..240 and takes the typing at once.
e2e_key 1
e2e_wait_output 'Tool: Card Mode'
e2e_drag 1 200 155 260 200 320 235
e2e_wait_pixel "$shot" $((x + 320)) $((y + 230)) "$card_bg"
xdotool type --delay 20 -- "call about Q3"
xdotool key Escape

e2e_key 2
e2e_wait_output 'Tool: Draw Mode'
e2e_drag 1 200 280 240 280 280 280 330 280

e2e_key 0
e2e_wait_output 'Tool: Select Mode'
xdotool keydown shift
e2e_drag 1 150 100 250 200 360 300
xdotool keyup shift
# The selected stroke is drawn in blue.
e2e_wait_pixel "$shot" $((x + 265)) $((y + 280)) "$blue"

# Picked up by the card: two cells right and down, the stroke along.
e2e_drag 1 250 190 280 220 310 250
e2e_wait_pixel "$shot" $((x + 325)) $((y + 340)) "$blue"
e2e_wait_pixel "$shot" $((x + 380)) $((y + 290)) "$card_bg"

e2e_key ctrl+c
clip=$(timeout 5 xclip -o -selection clipboard) || e2e_fail "nothing on the clipboard"
[[ "$clip" == "call about Q3" ]] || e2e_fail "the clipboard holds '$clip'"

mark=$(e2e_output_mark)
e2e_key ctrl+Right
e2e_wait_output "Navigated to: $(date -d tomorrow +%F)" 10 "$mark"
# The pointer rests at the window's middle (300, 250): the card's corner lands in that cell.
mark=$(e2e_output_mark)
e2e_key ctrl+v
e2e_wait_output "Auto-saved workspace for $(date -d tomorrow +%F)" 15 "$mark"

day_has() {
  grep -q -- "$2" "$1" || { cat "$1" >&2; e2e_fail "$(basename "$1") has no $2"; }
}
day_has "$today" '"content": "call about Q3"'
day_has "$today" '"pos_x": 240,'
day_has "$today" '"pos_y": 210,'
day_has "$today" '"p1_y": 340,'
day_has "$tomorrow" '"id": "card_1"'
day_has "$tomorrow" '"content": "call about Q3"'
day_has "$tomorrow" '"pos_x": 300,'
day_has "$tomorrow" '"pos_y": 240,'
day_has "$tomorrow" '"p1_y": 370,'
day_has "$tomorrow" '"stroke_id": 1$'
e2e_expect_running
echo "selection moved, copied and pasted on the next day; screenshot $shot"
