#!/usr/bin/env bash
# Open any day and carry unfinished items, in the real window: Ctrl+Shift+C brings yesterday's
# unticked item into a new card on today, marked carried in yesterday's file; a second start
# with a day hands it to the running copy, which shows that day, and the second start exits at once.
# Usage: open_day_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

card_bg="0,31,45"
grid_bg="220,220,220"
shot=$out/open_day_e2e.png
# The program reads the same local date at each start, so a run across midnight fails.
today=$(date +%F)
yesterday=$(date -d "$today - 1 day" +%F)
other=2026-03-05

E2E_CONFIG=$(mktemp -d)
mkdir -p "$E2E_CONFIG/Sorvel"
printf '{"cards": [{"id": "card_1", "content": "[] call Ann\\n[x] done", "pos_x": 600, "pos_y": 600, "width": 150, "height": 90}]}' \
  >"$E2E_CONFIG/Sorvel/$yesterday.sorvel"
printf '{"cards": [{"id": "card_1", "content": "dentist", "pos_x": 0, "pos_y": 0, "width": 600, "height": 600}]}' \
  >"$E2E_CONFIG/Sorvel/$other.sorvel"
# The hand-over socket's folder, private to this run.
export XDG_RUNTIME_DIR=$E2E_CONFIG/run
mkdir -m 700 "$XDG_RUNTIME_DIR"

e2e_open "$binary"
x=$E2E_X y=$E2E_Y
e2e_wait_pixel "$shot" $((x + 100)) $((y + 100)) "$grid_bg"
e2e_key ctrl+shift+c
e2e_wait_output "Carried 1 item from $yesterday"
# The new card lies two cells in from the view's top left corner.
e2e_wait_pixel "$shot" $((x + 100)) $((y + 100)) "$card_bg"
e2e_wait_output "Auto-saved workspace for $yesterday" 10
grep -qF '[\u003e] call Ann\n[x] done' "$E2E_CONFIG/Sorvel/$yesterday.sorvel" ||
  e2e_fail "yesterday's item is not marked carried: $(cat "$E2E_CONFIG/Sorvel/$yesterday.sorvel")"

second_status=0
e2e_run 10 "$binary" "$other" >"$out/open_day_e2e_second.log" 2>&1 || second_status=$?
((second_status == 0)) || e2e_fail "a second start exited with status $second_status: $(cat "$out/open_day_e2e_second.log")"
tr -d '\r' <"$out/open_day_e2e_second.log" | grep -qxF 'Sorvel is already running' || e2e_fail "a second start did not say it handed over"
e2e_wait_output "Switched to workspace: $other"
# That day's card covers the view's corner.
e2e_wait_pixel "$shot" $((x + 300)) $((y + 300)) "$card_bg"
e2e_expect_running

e2e_close_window
e2e_wait_exit
echo "screenshot $shot"
