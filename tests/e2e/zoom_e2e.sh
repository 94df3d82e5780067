#!/usr/bin/env bash
# Zoom in the real window: Control+wheel zooms about the pointer (a card grows away from it), the
# zoom reaches the day file with the auto-save, and Control+0 brings 100 % back about the middle.
# Usage: zoom_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

card="0,31,45"
sheet="220,220,220"

e2e_open "$binary"
x=$E2E_X y=$E2E_Y
shot=$out/zoom_e2e.png
day_file=$E2E_CONFIG/Sorvel/$(date +%F).sorvel
e2e_wait_pixel "$shot" $((x + 315)) $((y + 255)) "$sheet"

# A card over world (240, 180)–(390, 270).
e2e_key 1
e2e_wait_output 'Tool: Card Mode'
e2e_drag 1 245 185 300 220 385 265
e2e_wait_pixel "$shot" $((x + 250)) $((y + 190)) "$card"
[[ $(e2e_pixel "$shot" $((x + 450)) $((y + 300))) != "$card" ]] || e2e_fail "the card reaches too far at 100 %"

# Seven notches about (150, 120), beside the card: 1.1^7, so world (240, 180) lands near (325, 237).
mark=$(e2e_output_mark)
xdotool mousemove --window "$E2E_WID" 150 120 keydown ctrl click --repeat 7 --delay 30 4 keyup ctrl
e2e_wait_pixel "$shot" $((x + 450)) $((y + 300)) "$card"
[[ $(e2e_pixel "$shot" $((x + 250)) $((y + 190))) != "$card" ]] || e2e_fail "the card did not move away from the pointer"
e2e_wait_output "Auto-saved workspace for $(date +%F)" 15 "$mark"
grep -q '"scale": 1.94' "$day_file" || e2e_fail "the zoom is not in the day file: $(grep scale "$day_file")"
cp "$shot" "$out/zoom_e2e_zoomed.png"

# 100 % about the window's middle puts the card at about (313, 243)–(463, 333).
xdotool key --window "$E2E_WID" ctrl+0
e2e_wait_pixel "$shot" $((x + 470)) $((y + 300)) "$sheet"
for point in "455 300" "320 250"; do
  read -r px py <<<"$point"
  [[ $(e2e_pixel "$shot" $((x + px)) $((y + py))) == "$card" ]] || e2e_fail "no card at ($px, $py) at 100 %"
done
e2e_expect_running
echo "day file $day_file; screenshots $out/zoom_e2e_zoomed.png and $shot"
