#!/usr/bin/env bash
# Drawing in the real window: key 2 chooses the draw tool and says so, a left drag draws a grey
# stroke over a pale glow on the dashed grid, and a right drag pans the sheet.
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
echo "window $E2E_WID: ${E2E_WIDTH}x${E2E_HEIGHT}; screenshots $out/draw_e2e_drawn.png, $shot"
