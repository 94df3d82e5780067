#!/usr/bin/env bash
# Undo in the real window: a stroke drawn, erased by mistake and brought back with Ctrl+Z is on
# screen again and, after the auto-save, in the day file exactly as it was drawn.
# Usage: undo_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

grey="130,130,140"
sheet="220,220,220"

e2e_open "$binary"
x=$E2E_X y=$E2E_Y
shot=$out/undo_e2e.png
day_file=$E2E_CONFIG/Sorvel/$(date +%F).sorvel
e2e_wait_pixel "$shot" $((x + 315)) $((y + 255)) "$sheet"

e2e_key 2
e2e_wait_output 'Tool: Draw Mode'
mark=$(e2e_output_mark)
e2e_drag 1 200 245 220 250 260 250 300 250 340 250 380 250 420 250
e2e_wait_pixel "$shot" $((x + 315)) $((y + 250)) "$grey"
e2e_wait_output "Auto-saved workspace for $(date +%F)" 15 "$mark"
drawn=$(grep -c '"stroke_id"' "$day_file") || e2e_fail "the stroke was not saved"
cp "$day_file" "$out/undo_e2e_drawn.sorvel"

e2e_key 3
e2e_wait_output 'Tool: Erase Mode'
mark=$(e2e_output_mark)
e2e_drag 1 315 200 315 230 315 260 315 290
e2e_wait_pixel "$shot" $((x + 315)) $((y + 250)) "$sheet"
e2e_wait_output "Auto-saved workspace for $(date +%F)" 15 "$mark"
! grep -q '"stroke_id"' "$day_file" || e2e_fail "the erased stroke is still in the file"

mark=$(e2e_output_mark)
xdotool key --window "$E2E_WID" ctrl+z
e2e_wait_pixel "$shot" $((x + 315)) $((y + 250)) "$grey"
e2e_wait_output "Auto-saved workspace for $(date +%F)" 15 "$mark"
[[ $(grep -c '"stroke_id"' "$day_file") == "$drawn" ]] || e2e_fail "the stroke came back with other segments"
cmp -s "$day_file" "$out/undo_e2e_drawn.sorvel" || e2e_fail "the day file differs from the one before the erase"
e2e_expect_running
echo "stroke of $drawn segments erased and brought back; screenshot $shot"
