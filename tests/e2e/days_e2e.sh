#!/usr/bin/env bash
# Days in the real window and real files: a card and a stroke are auto-saved into today's file,
# Ctrl+Right shows an empty next day and Ctrl+Left brings today back unchanged, a second copy
# refuses to run, text typed just before SIGTERM or a window close is saved on the way out, and
# a run without changes leaves the file alone.
# Usage: days_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

card_bg="0,31,45"
ink="130,130,140"
grid_bg="220,220,220"
shot=$out/days_e2e.png
# The program reads the same local date at each start, so a run across midnight fails.
today=$(date +%F)
tomorrow=$(date -d "$today + 1 day" +%F)

# open_day: starts the program on the test's folder; sets x, y and today's day_file.
open_day() {
  e2e_open "$binary"
  x=$E2E_X y=$E2E_Y
  day_file=$E2E_CONFIG/Sorvel/$today.sorvel
}

# expect_day CARD_PIXEL STROKE_PIXEL: the sheet shows those colours inside the card's place and
# on the stroke's line.
expect_day() {
  # Where the window sits is read again: a new window may still be settling when it first shows.
  read -r E2E_WIDTH E2E_HEIGHT x y < <(e2e_geometry)
  e2e_wait_pixel "$shot" $((x + 250)) $((y + 105)) "$1"
  e2e_wait_pixel "$shot" $((x + 250)) $((y + 405)) "$2" 5
}

# focus_card: a click in the card's empty lower part puts the caret at the end of its text.
focus_card() {
  xdotool mousemove $((x + 300)) $((y + 250)) click 1
}

# add_card_line TEXT: types TEXT into the card as a new last line, as typed (Shift+Return: a
# plain break, so no list goes on).
add_card_line() {
  focus_card
  xdotool key shift+Return type --delay 20 -- "$1"
}

# expect_content TEXT: the day file holds one card, whose text is TEXT as written in JSON.
expect_content() {
  local got
  got=$(grep '"content":' "$day_file") || e2e_fail "no card in $day_file"
  [[ $got == *"\"content\": \"$1\","* && $(wc -l <<<"$got") == 1 ]] || e2e_fail "card text is $got, expected $1"
}

# saved_while_closing CLOSE...: runs CLOSE right after the last keystroke, long before the
# auto-save would come, and expects the day saved on the way out.
saved_while_closing() {
  local mark
  mark=$(e2e_output_mark)
  "$@"
  e2e_wait_exit 15
  e2e_wait_output "Auto-saved workspace for $today" 1 "$mark"
}

open_day
e2e_wait_sheet "$shot"
[[ ! -e $day_file ]] || e2e_fail "a fresh folder already has $day_file"
e2e_key 2
e2e_wait_output 'Tool: Draw Mode'
points=()
for px in $(seq 90 10 420); do points+=("$px" 405); done
e2e_drag 1 "${points[@]}"
e2e_drag_card "$shot"
focus_card
xdotool type --delay 20 -- "[] milk"
# The stroke and the card may have been saved already; the save that counts follows the typing.
mark=$(e2e_output_mark)
e2e_wait_output "Auto-saved workspace for $today" 15 "$mark"
expect_content "[] milk"
grep -q '"stroke_id"' "$day_file" || e2e_fail "no strokes in $day_file"
cp "$day_file" "$out/days_e2e_saved.sorvel"

# Escape ends editing, so Control with the arrows steps days again rather than moving by words.
e2e_key Escape
e2e_key ctrl+Right
e2e_wait_output "Navigated to: $tomorrow"
expect_day "$grid_bg" "$grid_bg"
e2e_key ctrl+Left
e2e_wait_output "Navigated to: $today"
expect_day "$card_bg" "$ink"
e2e_key ctrl+s
e2e_wait_output 'Workspace saved manually'
cmp "$day_file" "$out/days_e2e_saved.sorvel" || e2e_fail "today changed on its way to the next day and back"

second_status=0
# Without a socket to hand its day over to, the second copy only says why it stops.
XDG_CONFIG_HOME=$E2E_CONFIG XDG_STATE_HOME=$E2E_CONFIG/state XDG_RUNTIME_DIR= timeout 10 "$binary" >"$out/days_e2e_second.log" 2>&1 || second_status=$?
((second_status == 1)) || e2e_fail "a second copy exited with status $second_status, expected 1"
grep -qxF 'Sorvel is already running' "$out/days_e2e_second.log" || e2e_fail "a second copy did not say why it stopped"
e2e_expect_running

add_card_line "[] bread"
# A signal, unlike the window's close button, does not queue behind the typed keys in the X
# connection: let them arrive first (the auto-save is still 2 s away).
sleep 0.5
saved_while_closing kill -TERM "$E2E_PID"
expect_content '[] milk\n[] bread'

# The next run starts from the saved text; closing its window saves what was typed last.
open_day
expect_day "$card_bg" "$ink"
add_card_line "[] tea"
saved_while_closing e2e_close_window
expect_content '[] milk\n[] bread\n[] tea'

before=$(stat -c '%i %y' "$day_file")
open_day
expect_day "$card_bg" "$ink"
e2e_close_window
e2e_wait_exit
[[ $(stat -c '%i %y' "$day_file") == "$before" ]] || e2e_fail "an unchanged day was written on close"
! grep -q '^Auto-saved' "$E2E_LOG" || e2e_fail "an unchanged day was saved"
echo "day file $day_file kept as $out/days_e2e_saved.sorvel; screenshot $shot"
