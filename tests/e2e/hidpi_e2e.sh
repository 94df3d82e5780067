#!/usr/bin/env bash
# On a screen of device scale 2 (Xft.dpi 192) the window is 1200 × 1000 pixels and the grid keeps
# its 30-unit cells: lines every 60 pixels, three pixels wide; a drawn stroke and a click's dot show
# at twice the size.
# Usage: hidpi_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

sheet="220,220,220"
line="190,190,190"
grey="130,130,140"

e2e_display
# The display is shared with the other end-to-end tests: the setting goes again on the way out.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192"
trap 'xprop -root -remove RESOURCE_MANAGER 2>/dev/null || true; e2e_cleanup' EXIT

e2e_open "$binary"
e2e_expect_size 1200 1000
x=$E2E_X y=$E2E_Y
shot=$out/hidpi_e2e.png
e2e_wait_pixel "$shot" $((x + 100)) $((y + 60)) "$line"
# The first frames of a new window may still be settling: wait for the bottom of the frame too.
e2e_wait_pixel "$shot" $((x + 1195)) $((y + 995)) "0,31,45" 5
for row in 58 62 118 122; do
  [[ $(e2e_pixel "$shot" $((x + 100)) $((y + row))) == "$sheet" ]] || e2e_fail "row $row is not sheet"
done
for row in 59 61 119 121; do
  [[ $(e2e_pixel "$shot" $((x + 100)) $((y + row))) == "$line" ]] || e2e_fail "row $row is not a grid line"
done

e2e_key 2
e2e_wait_output 'Tool: Draw Mode'
e2e_drag 1 300 400 320 400 360 400 400 400 440 400 480 400
e2e_wait_pixel "$shot" $((x + 420)) $((y + 400)) "$grey"
# A click's dot, inside a cell, is round at twice the size.
xdotool mousemove $((x + 510)) $((y + 510)) click 1
e2e_wait_pixel "$shot" $((x + 510)) $((y + 510)) "$grey"
e2e_expect_round_dot "$shot" $((x + 510)) $((y + 510)) 6
e2e_expect_running
echo "window $E2E_WID: ${E2E_WIDTH}x${E2E_HEIGHT}; screenshot $shot"
