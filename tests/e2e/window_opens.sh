#!/usr/bin/env bash
# The program opens its one window: titled "Sorvel", 600 × 500, showing the grid sheet.
# Usage: window_opens.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

e2e_start "$binary"
e2e_wait_window '^Sorvel$'
read -r width height x y < <(e2e_geometry)
[[ "$width $height" == "600 500" ]] || e2e_fail "window is ${width}x${height}, expected 600x500"

# The sheet's background, (220, 220, 220), between grid lines in the middle and near both corners.
shot=$out/window_opens.png
e2e_wait_pixel "$shot" $((x + 300)) $((y + 250)) "220,220,220"
[[ $(e2e_pixel "$shot" $((x + 2)) $((y + 2))) == "220,220,220" ]] || e2e_fail "top-left corner not drawn"
[[ $(e2e_pixel "$shot" $((x + 597)) $((y + 497))) == "220,220,220" ]] || e2e_fail "bottom-right corner not drawn"
kill -0 "$E2E_PID" || e2e_fail "the program exited"
echo "window $E2E_WID: ${width}x${height} at ($x, $y); screenshot $shot"
