#!/usr/bin/env bash
# Colours in the real window: C makes new cards wine, I, W and H choose a thick red pen and then the
# highlighter, whose faint wide band lies under the red line it crosses; Ctrl+Q saves the colour
# indexes and widths, and the next start shows them all again and draws on in the style left.
# Usage: colour_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

wine="84,16,38"
red="219,75,75"
grid_bg="220,220,220"

e2e_open "$binary"
x=$E2E_X y=$E2E_Y
shot=$out/colour_e2e.png
e2e_wait_sheet "$shot"

# A wine card dragged out over x 90..420, y 90..300; Escape ends its editing, so the keys after it
# reach the sheet.
e2e_key c
e2e_key 1
e2e_wait_output 'Tool: Card Mode'
e2e_drag 1 95 95 200 150 300 250 400 290
e2e_wait_pixel "$shot" $((x + 410)) $((y + 295)) "$wine"
e2e_key Escape

# The red pen 7 wide along y = 350, then the highlighter down x = 250 across it.
e2e_key 2
e2e_wait_output 'Tool: Draw Mode'
e2e_key i
e2e_key w
e2e_key w
points=()
for px in $(seq 90 10 420); do points+=("$px" 350); done
e2e_drag 1 "${points[@]}"
e2e_wait_pixel "$shot" $((x + 200)) $((y + 352)) "$red"
e2e_key h
e2e_drag 1 250 320 250 340 250 370 250 400 250 430
# Four times the pen's width: 28 across, so 12 from its middle is on it and 17 is not.
tinted_at() {
  local rgb
  IFS=, read -r -a rgb <<<"$(e2e_pixel "$shot" $((x + $1)) $((y + $2)))"
  ((rgb[0] >= 220 && rgb[2] <= 180))
}
for _ in $(seq 50); do tinted_at 250 400 && break; sleep 0.1; e2e_screenshot "$shot"; done
tinted_at 250 400 || e2e_fail "no highlighter at (250, 400): $(e2e_pixel "$shot" $((x + 250)) $((y + 400)))"
tinted_at 262 400 || e2e_fail "the highlighter is narrower than four pen widths"
[[ $(e2e_pixel "$shot" $((x + 267)) $((y + 400))) == "$grid_bg" ]] || e2e_fail "the highlighter is too wide"
[[ $(e2e_pixel "$shot" $((x + 250)) $((y + 352))) == "$red" ]] || e2e_fail "the highlighter covers the red line"
cp "$shot" "$out/colour_e2e_drawn.png"

# Saved with their colour indexes and widths: the card 1, the pen 1 and 7, the highlighter 8 and 7.
xdotool mousemove $((x + 300)) $((y + 450)) key ctrl+q
e2e_wait_exit
day_file=$E2E_CONFIG/Sorvel/$(date +%F).sorvel
inks=$(awk -F': ' '/"color_index"/ { c = $2 + 0 } /"width"/ { w = $2 + 0 } /"stroke_id"/ { print c "/" w }' "$day_file" | sort -u | tr '\n' ' ')
[[ "$inks" == "1/7 8/7 " ]] || e2e_fail "the strokes' colour indexes and widths are $inks"
grep -q '"color_index": 1,' "$day_file" || e2e_fail "the card's colour index is not 1"

e2e_open "$binary"
e2e_wait_pixel "$shot" $((x + 410)) $((y + 295)) "$wine"
e2e_wait_pixel "$shot" $((x + 200)) $((y + 352)) "$red"
tinted_at 250 400 || e2e_fail "the highlighter is gone after a restart"

# The style chosen was kept with the window's state: a new card is wine with no key pressed.
for line in "card_color 1" "pen_ink 1" "highlighting 1" "ink_width 7"; do
  grep -qx "$line" "$E2E_STATE/window" || e2e_fail "no \"$line\" kept: $(cat "$E2E_STATE/window")"
done
e2e_key 1
e2e_wait_output 'Tool: Card Mode'
e2e_drag 1 450 95 480 150 520 200 540 210
e2e_wait_pixel "$shot" $((x + 535)) $((y + 205)) "$wine"
e2e_expect_running
echo "window $E2E_WID; screenshots $out/colour_e2e_drawn.png, $shot"
