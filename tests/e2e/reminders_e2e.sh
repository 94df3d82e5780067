#!/usr/bin/env bash
# Reminders through a real notification service: dunst on a private session bus, on the test's X
# display. An item of today's file due in the coming minute is shown by dunst at its time (what it
# showed read back with dunstctl); choosing it while another day is shown brings today back.
# Usage: reminders_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1

command -v dunst >/dev/null || e2e_fail "dunst is not installed (scripts/setup --test installs it)"
e2e_display
E2E_CONFIG=$(mktemp -d)
bus_pid="" dunst_pid=""
stop_services() {
  [[ -z "$dunst_pid" ]] || kill "$dunst_pid" 2>/dev/null || true
  [[ -z "$bus_pid" ]] || kill "$bus_pid" 2>/dev/null || true
  e2e_cleanup
}
trap stop_services EXIT

dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$E2E_CONFIG/bus-address" 4>"$E2E_CONFIG/bus-pid"
bus_pid=$(cat "$E2E_CONFIG/bus-pid")
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$E2E_CONFIG/bus-address")
export DBUS_SESSION_BUS_ADDRESS
# Its own empty configuration: none of the user's rules or scripts.
: >"$E2E_CONFIG/dunstrc"
dunst -config "$E2E_CONFIG/dunstrc" >"$E2E_CONFIG/dunst.log" 2>&1 &
dunst_pid=$!
for _ in $(seq 50); do
  dunstctl is-paused >/dev/null 2>&1 && break
  sleep 0.1
done
dunstctl is-paused >/dev/null 2>&1 || { cat "$E2E_CONFIG/dunst.log" >&2; e2e_fail "dunst did not come up on the bus"; }

# Due in the coming minute, with time left before it to start and step away.
(( $(date +%-S) < 45 )) || sleep 16
today=$(date +%F)
due=$(date -d '+1 minute' +%H:%M)
mkdir -p "$E2E_CONFIG/Sorvel"
cat >"$E2E_CONFIG/Sorvel/$today.sorvel" <<JSON
{"scale": 1, "offset_x": 0, "offset_y": 0, "cards": [{"id": "card_1", "content": "[] $due call Ana\n[x] $due done already",
 "pos_x": 30, "pos_y": 60, "width": 210, "height": 90, "color_index": 0, "created_at": "2025-03-07T14:03:22Z"}],
 "strokes": [], "date": "$today"}
JSON

e2e_open "$binary"
mark=$(e2e_output_mark)
e2e_key alt+Right
e2e_wait_output "Navigated to: $(date -d tomorrow +%F)" 5 "$mark"

deadline=$((SECONDS + 90))
until [[ $(dunstctl count displayed) -ge 1 ]]; do
  ((SECONDS < deadline)) || { cat "$E2E_LOG" >&2; e2e_fail "no notification by $due"; }
  sleep 0.5
done
mark=$(e2e_output_mark)
dunstctl action 0
e2e_wait_output "Switched to workspace: $today" 10 "$mark"
dunstctl close-all
sleep 0.5
history=$(dunstctl history)
grep -qF "$due call Ana" <<<"$history" || e2e_fail "dunst showed no '$due call Ana': $history"
! grep -qF "done already" <<<"$history" || e2e_fail "a ticked item reminded"
[[ $(grep -o '"appname"' <<<"$history" | wc -l) -eq 1 ]] || e2e_fail "more than one notification: $history"
e2e_expect_running
echo "reminded of '$due call Ana' through dunst, and its choice came back to $today"
