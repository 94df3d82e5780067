#!/usr/bin/env bash
# Panning a day of strokes and cards, which the X server's presenting puts as a shift of the
# window's own pixels and a few painted areas, leaves the window exactly as a frame drawn whole
# (forced by hiding and showing the window again), at device scales 1 and 2.
# Usage: pan_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

e2e_display
trap 'xprop -root -remove RESOURCE_MANAGER 2>/dev/null || true; e2e_cleanup' EXIT

# pan_and_compare SCALE_NAME: draws, pans in every direction, then compares the screen with a
# frame drawn whole.
pan_and_compare() {
  local name=$1
  e2e_open "$binary"
  local w=$E2E_WIDTH h=$E2E_HEIGHT
  local panned=$out/pan_e2e_${name}_panned.png whole=$out/pan_e2e_${name}_whole.png
  e2e_key 2
  e2e_wait_output 'Tool: Draw Mode'
  e2e_drag 1 $((w / 4)) $((h / 3)) $((w / 3)) $((h / 2)) $((w / 2)) $((h / 3)) $((w * 2 / 3)) $((h * 2 / 3))
  e2e_drag 1 $((w / 5)) $((h * 3 / 4)) $((w * 3 / 4)) $((h / 5))
  e2e_key 1
  e2e_wait_output 'Tool: Card Mode'
  e2e_drag 1 $((w / 2)) $((h / 2)) $((w / 2 + 120)) $((h / 2 + 90))
  e2e_key Escape
  # Right-button pans of a few units a step: across, down, back, diagonally.
  e2e_drag 3 $((w / 2)) $((h / 2)) $((w / 2 + 9)) $((h / 2)) $((w / 2 + 21)) $((h / 2 + 4)) \
    $((w / 2 + 30)) $((h / 2 + 17)) $((w / 2 + 12)) $((h / 2 + 31)) $((w / 2 - 7)) $((h / 2 + 22)) \
    $((w / 2 - 19)) $((h / 2 - 3)) $((w / 2 - 40)) $((h / 2 - 29))
  sleep 0.5
  e2e_screenshot "$panned"
  xdotool windowunmap --sync "$E2E_WID"
  xdotool windowmap --sync "$E2E_WID"
  sleep 0.5
  e2e_screenshot "$whole"
  local differ
  differ=$(compare -metric AE "$panned" "$whole" null: 2>&1 || true)
  [[ "$differ" == "0" ]] || e2e_fail "at $name, $differ pixels after panning differ from the frame drawn whole"
  e2e_expect_running
  e2e_close_window
  e2e_wait_exit
  rm -rf "$E2E_CONFIG"
  E2E_CONFIG="" E2E_LOG=""
}

pan_and_compare scale1
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192"
pan_and_compare scale2
echo "panned at device scales 1 and 2: screen equals the frame drawn whole"
