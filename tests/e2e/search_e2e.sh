#!/usr/bin/env bash
# Searching every day in the real window: two earlier days hold notes; Ctrl+F opens the search at
# the top of the sheet, typing finds the older note (its item drawn with a ring, as its card draws
# it), and Enter shows that day with its card, which lay far outside the first view, brought into
# view.
# Usage: search_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

frame="0,31,45"
card_bg="0,31,45"
grid_bg="220,220,220"
shot=$out/search_e2e.png
older=$(date -d '-10 days' +%F)
newer=$(date -d '-3 days' +%F)

# write_day DAY TEXT X Y: a day file with one 180 × 90 card at (X, Y) holding TEXT (JSON-escaped).
write_day() {
  cat >"$E2E_CONFIG/Sorvel/$1.sorvel" <<JSON
{"scale": 1, "offset_x": 0, "offset_y": 0, "cards": [{"id": "card_1", "content": "$2", "pos_x": $3, "pos_y": $4,
 "width": 180, "height": 90, "color_index": 0, "created_at": "$1T09:00:00Z"}], "strokes": [], "date": "$1"}
JSON
}

E2E_CONFIG=$(mktemp -d)
export XDG_CACHE_HOME=$E2E_CONFIG/cache XDG_DATA_HOME=$E2E_CONFIG/data
mkdir -p "$E2E_CONFIG/Sorvel"
write_day "$older" '[] call the PLUMBER\nbuy bread' 1500 1200
write_day "$newer" 'pick up the books' 60 90

e2e_open "$binary"
x=$E2E_X y=$E2E_Y
e2e_wait_pixel "$shot" $((x + 315)) $((y + 22)) "$grid_bg"
e2e_key ctrl+f
e2e_wait_pixel "$shot" $((x + 315)) $((y + 22)) "$frame"
xdotool type --delay 30 -- "plumb"
found=$out/search_e2e_found.png
# The row found shows its item as the card does: an open ring in place of the brackets, after the
# day's date, whose width follows its digits.
ring="" deadline=$((SECONDS + 10))
while [[ -z $ring ]] && ((SECONDS < deadline)); do
  e2e_screenshot "$found"
  for ((rx = x + 140; rx <= x + 180; ++rx)); do
    if [[ $(e2e_pixel "$found" "$rx" $((y + 72))) == "255,255,255" ]]; then ring=$rx; break; fi
  done
done
[[ -n $ring ]] || e2e_fail "no ring before the row found"
[[ $(e2e_pixel "$found" $((ring + 6)) $((y + 72))) != "255,255,255" ]] || e2e_fail "the found row's ring is not open"
e2e_key Return
e2e_wait_output "Switched to workspace: $older"
# The card is centred in the sheet; its lower part holds no text.
e2e_wait_pixel "$shot" $((x + 300)) $((y + 285)) "$card_bg"
e2e_wait_pixel "$shot" $((x + 315)) $((y + 22)) "$grid_bg"
echo "screenshots $out/search_e2e_found.png and $shot"
