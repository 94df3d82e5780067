#!/usr/bin/env bash
# Drawing in the real window: key 2 chooses the draw tool and says so, a left drag draws a grey
# stroke over a pale glow on the dashed grid, and a right drag pans the sheet; a click draws a round
# dot and a quick flick starts at its press; Ctrl+Q saves and quits.
# Usage: draw_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

ink="130,130,140"
grid_bg="220,220,220"
grid_line="190,190,190"

e2e_open "$binary"
e2e_expect_size 600 500
x=$E2E_X y=$E2E_Y
shot=$out/draw_e2e.png
# The sheet is up.
e2e_wait_pixel "$shot" $((x + 250)) $((y + 105)) "$grid_bg"

e2e_key 2
e2e_wait_output 'Tool: Draw Mode'

# A straight stroke along y = 105 (between grid rows 90 and 120), then a wave below it.
points=()
for px in $(seq 90 10 420); do points+=("$px" 105); done
e2e_drag 1 "${points[@]}"
wave=()
for i in $(seq 0 60); do
  wave+=($((100 + i * 6)) $((330 + $(awk -v i="$i" 'BEGIN { printf "%d", 50 * sin(i / 6) }'))))
done
e2e_drag 1 "${wave[@]}"

# The stroke is grey along its centre; its glow hides the grid line at x = 120 beside it, so the
# stroke's fringe looks the same there as away from any grid line.
e2e_wait_pixel "$shot" $((x + 250)) $((y + 105)) "$ink"
fringe=$(e2e_pixel "$shot" $((x + 250)) $((y + 103)))
[[ $(e2e_pixel "$shot" $((x + 120)) $((y + 103))) == "$fringe" ]] || e2e_fail "grid line shows through the stroke"
[[ "$fringe" != "$grid_bg" && "$fringe" != "$ink" ]] || e2e_fail "stroke edge is $fringe"
cp "$shot" "$out/draw_e2e_drawn.png"

# A right drag of (+30, +60) pans: the stroke moves with the sheet, the grid keeps its cells. The
# pan redraws the whole window, so the grid is checked after it: dashes of the vertical line at
# x = 120 are drawn at rows 150..152 (raster rows 180..182) and left out at 153..155.
e2e_drag 3 300 400 310 420 320 440 330 460
e2e_wait_pixel "$shot" $((x + 280)) $((y + 165)) "$ink"
[[ $(e2e_pixel "$shot" $((x + 250)) $((y + 105))) == "$grid_bg" ]] || e2e_fail "the old stroke place is not clear"
[[ $(e2e_pixel "$shot" $((x + 120)) $((y + 151))) == "$grid_line" ]] || e2e_fail "no grid line at x = 120"
[[ $(e2e_pixel "$shot" $((x + 120)) $((y + 154))) == "$grid_bg" ]] || e2e_fail "grid lines not dashed"
[[ $(e2e_pixel "$shot" $((x + 132)) $((y + 180))) == "$grid_line" ]] || e2e_fail "no grid line at y = 180"
[[ $(e2e_pixel "$shot" $((x + 132)) $((y + 175))) == "$grid_bg" ]] || e2e_fail "grid cell not clear"
e2e_expect_running
grep -c '^Tool:' "$E2E_LOG" | grep -qx 1 || { cat "$E2E_LOG" >&2; e2e_fail "unexpected output"; }

# A click draws a round dot, inside a grid cell; a flick of one quick move draws from its press.
xdotool mousemove $((x + 255)) $((y + 255)) click 1
e2e_drag 1 315 285 375 285
e2e_wait_pixel "$shot" $((x + 374)) $((y + 285)) "$ink"
e2e_expect_round_dot "$shot" $((x + 255)) $((y + 255)) 4
[[ $(e2e_pixel "$shot" $((x + 316)) $((y + 285))) == "$ink" ]] || e2e_fail "the flick does not start at its press"
cp "$shot" "$out/draw_e2e_dot.png"

# Ctrl+Q saves as closing does: the dot is one segment with both ends at one point.
# Sent through the server, not to the window: it is gone before the keys come up again.
xdotool mousemove $((x + 300)) $((y + 250)) key ctrl+q
e2e_wait_exit
day_file=$E2E_CONFIG/Sorvel/$(date +%F).sorvel
dots=$(awk -F': ' '/"p1_x"/ { a = $2 + 0 } /"p1_y"/ { b = $2 + 0 } /"p2_x"/ { c = $2 + 0 }
  /"p2_y"/ { if (a == c && b == $2 + 0) n++ } END { print n + 0 }' "$day_file")
((dots == 1)) || e2e_fail "$dots segments of the saved day have both ends at one point, expected 1"
echo "window $E2E_WID: ${E2E_WIDTH}x${E2E_HEIGHT}; screenshots $out/draw_e2e_drawn.png, $out/draw_e2e_dot.png, $shot"
