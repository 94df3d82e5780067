#!/usr/bin/env bash
# The window opens where the last run left it: its size and position are kept on the way out and
# taken at the next start; a first run opens at 600 × 500.
# Usage: window_state_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1

e2e_open "$binary"
e2e_expect_size 600 500
xdotool windowsize "$E2E_WID" 730 560
xdotool windowmove "$E2E_WID" 40 30
for _ in $(seq 50); do
  [[ $(e2e_geometry) == "730 560 40 30" ]] && break
  sleep 0.1
done
[[ $(e2e_geometry) == "730 560 40 30" ]] || e2e_fail "the window did not take its new size and place: $(e2e_geometry)"
sleep 0.3  # the program takes the configure events before it is told to close
e2e_close_window
e2e_wait_exit
grep -qx "width 730" "$E2E_STATE/window" || e2e_fail "no width kept: $(cat "$E2E_STATE/window")"

e2e_open "$binary"
[[ "$E2E_WIDTH $E2E_HEIGHT $E2E_X $E2E_Y" == "730 560 40 30" ]] ||
  e2e_fail "opened at ${E2E_WIDTH}x${E2E_HEIGHT} at ($E2E_X, $E2E_Y), expected 730x560 at (40, 30)"
e2e_expect_running
echo "window kept at ${E2E_WIDTH}x${E2E_HEIGHT} at ($E2E_X, $E2E_Y)"
