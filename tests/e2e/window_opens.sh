#!/usr/bin/env bash
# The program opens its one window: titled "Sorvel", 600 × 500, showing the grid sheet inside the
# dark frame.
# Usage: window_opens.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

e2e_open "$binary"
e2e_expect_size 600 500
x=$E2E_X y=$E2E_Y

# The sheet's background, (220, 220, 220), between grid lines in the middle and near both inner
# corners of the frame; the frame's colour, (0, 31, 45), in the window's corners.
shot=$out/window_opens.png
# The first frames of a new window may still be settling, so each pixel is waited for.
e2e_wait_pixel "$shot" $((x + 300)) $((y + 250)) "220,220,220"
e2e_wait_pixel "$shot" $((x + 597)) $((y + 497)) "0,31,45" 5
[[ $(e2e_pixel "$shot" $((x + 45)) $((y + 45))) == "220,220,220" ]] || e2e_fail "sheet near the top-left not drawn"
[[ $(e2e_pixel "$shot" $((x + 555)) $((y + 435))) == "220,220,220" ]] || e2e_fail "sheet near the bottom-right not drawn"
[[ $(e2e_pixel "$shot" $((x + 2)) $((y + 2))) == "0,31,45" ]] || e2e_fail "top-left corner of the frame not drawn"
e2e_expect_running
echo "window $E2E_WID: ${E2E_WIDTH}x${E2E_HEIGHT} at ($x, $y); screenshot $shot"
