#!/usr/bin/env bash
# Learning the keys in the real window: resting the pointer on the draw button shows its tooltip
# beside it, leaving takes it away; F1 opens the key sheet over the sheet and Escape closes it.
# Usage: key_help_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

navy="0,31,45"

e2e_open "$binary"
x=$E2E_X y=$E2E_Y
shot=$out/key_help_e2e.png
e2e_wait_sheet "$shot"

# The tool column is centred at the left edge: the draw button, third of six, at (27, 231).
tip_x=$((x + 54)) tip_y=$((y + 226))
before=$(e2e_pixel "$shot" "$tip_x" "$tip_y")
xdotool mousemove $((x + 26)) $((y + 231)) sleep 0.05 mousemove $((x + 27)) $((y + 231))
e2e_wait_pixel "$shot" "$tip_x" "$tip_y" "$navy" 5
xdotool mousemove $((x + 300)) $((y + 250))
e2e_wait_pixel "$shot" "$tip_x" "$tip_y" "$before" 5

# The panel's top inset, clear of its text, lies over the sheet.
panel_x=$((x + 300)) panel_y=$((y + 14))
before=$(e2e_pixel "$shot" "$panel_x" "$panel_y")
e2e_key F1
e2e_wait_pixel "$shot" "$panel_x" "$panel_y" "$navy" 5
e2e_key Escape
e2e_wait_pixel "$shot" "$panel_x" "$panel_y" "$before" 5
e2e_expect_running
echo "tooltip and key sheet shown and gone; screenshot $shot"
