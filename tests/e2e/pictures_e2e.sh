#!/usr/bin/env bash
# A picture pasted from another program (xclip offering image/png on the clipboard) through the
# real driver: drawn on the sheet once decoded, kept once among the picture files, listed in the
# day file, and back after a restart; erased, its file stays while a kept version names it and goes
# at the first exit after none does.
# Usage: pictures_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

red="200,30,40"
offer_pid=""
trap '[[ -n $offer_pid ]] && kill "$offer_pid" 2>/dev/null; e2e_cleanup' EXIT

e2e_open "$binary"
x=$E2E_X y=$E2E_Y
shot=$out/pictures_e2e.png
today=$E2E_CONFIG/Sorvel/$(date +%F).sorvel
e2e_wait_sheet "$shot"

image=$out/pictures_e2e_offered.png
convert -size 160x100 "xc:rgb($red)" "$image"
xclip -i -selection clipboard -t image/png -quiet "$image" &
offer_pid=$!
sleep 0.3
mark=$(e2e_output_mark)
xdotool mousemove $((x + 400)) $((y + 300)) key ctrl+v
e2e_wait_pixel "$shot" $((x + 400)) $((y + 300)) "$red"
e2e_wait_output "Auto-saved workspace for $(date +%F)" 15 "$mark"
grep -q '"pictures": \[' "$today" || { cat "$today" >&2; e2e_fail "no pictures list in the day file"; }
kept=$(sha256sum "$image" | cut -d' ' -f1).png
[[ -f $E2E_CONFIG/Sorvel/pictures/$kept ]] || e2e_fail "the picture file $kept was not kept"
grep -q "\"file\": \"$kept\"" "$today" || { cat "$today" >&2; e2e_fail "the day file does not name $kept"; }

e2e_close_window
e2e_wait_exit
e2e_open "$binary"
e2e_wait_pixel "$shot" $((E2E_X + 400)) $((E2E_Y + 300)) "$red"
e2e_key 3
e2e_wait_output 'Tool: Erase Mode'
mark=$(e2e_output_mark)
xdotool mousemove $((E2E_X + 400)) $((E2E_Y + 300)) click 1
e2e_wait_output "Auto-saved workspace for $(date +%F)" 15 "$mark"
grep -q '"pictures"' "$today" && { cat "$today" >&2; e2e_fail "the erased picture is still in the day file"; }
e2e_close_window
e2e_wait_exit
[[ -f $E2E_CONFIG/Sorvel/pictures/$kept ]] || e2e_fail "the picture file went while a kept version names it"

rm -r "$E2E_CONFIG/Sorvel/.versions"
e2e_open "$binary"
e2e_wait_sheet "$shot"
e2e_close_window
e2e_wait_exit
[[ ! -e $E2E_CONFIG/Sorvel/pictures/$kept ]] || e2e_fail "the picture file stayed with nothing naming it"
echo "a picture pasted from xclip, kept as $kept, shown again after a restart, erased and its file removed; screenshot $shot"
