#!/usr/bin/env bash
# Saves that fail, in the real window: with a folder in the day file's place a drawn stroke is not
# saved and a notice in the frame's colour shows at the top; once the folder is gone a later try
# saves the day and the notice goes. SIGHUP saves what was drawn last, as SIGTERM does; when that
# last save fails, the day is kept in a rescue file and the exit status is 1.
# Usage: notices_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

notice="0,31,45"
shot=$out/notices_e2e.png
today=$(date +%F)
E2E_CONFIG=$(mktemp -d)
export XDG_STATE_HOME=$E2E_CONFIG/state
day_file=$E2E_CONFIG/Sorvel/$today.sorvel

# open: starts the program; sets x, y and s, the device scale.
open() {
  e2e_open "$binary"
  x=$E2E_X y=$E2E_Y s=$((E2E_WIDTH / 600))
  e2e_wait_pixel "$shot" $((x + 595 * s)) $((y + 495 * s)) "$notice"
  e2e_key 2
  e2e_wait_output 'Tool: Draw Mode'
}

# draw ROW: a stroke across the sheet at that height (in window units).
draw() {
  local points=() px
  for px in $(seq 100 20 400); do points+=($((px * s)) $(($1 * s))); done
  e2e_drag 1 "${points[@]}"
}

# wait_log TEXT [SECONDS] [MARK]: waits for a line containing TEXT after line MARK of the output.
wait_log() {
  local deadline=$((SECONDS + ${2:-5}))
  until tail -n +$((${3:-0} + 1)) "$E2E_LOG" | grep -qF -- "$1"; do
    ((SECONDS < deadline)) || { cat "$E2E_LOG" >&2; e2e_fail "no line with '$1'"; }
    sleep 0.1
  done
}

strokes() { grep -c '"stroke_id"' "$1" || true; }

open
top_left=$(e2e_pixel "$shot" $((x + 300 * s)) $((y + 18 * s)))
mkdir -p "$day_file"
draw 300
wait_log "Auto-save failed: failed to write workspace file: "
e2e_wait_pixel "$shot" $((x + 300 * s)) $((y + 18 * s)) "$notice"
cp "$shot" "$out/notices_e2e_failing.png"

rmdir "$day_file"
wait_log "Auto-saved workspace for $today" 20
(($(strokes "$day_file") == 1)) || e2e_fail "the stroke was not saved once the way was clear"
e2e_wait_pixel "$shot" $((x + 300 * s)) $((y + 18 * s)) "$top_left" 10

mark=$(e2e_output_mark)
draw 340
sleep 0.5
kill -HUP "$E2E_PID"
e2e_wait_exit 15
wait_log "Auto-saved workspace for $today" 1 "$mark"
(($(strokes "$day_file") == 2)) || e2e_fail "the stroke drawn before SIGHUP was not saved"

# A day with no file yet, as replacing a file would be a change by another program to follow.
rm -r "$E2E_CONFIG/Sorvel"
open
mkdir -p "$day_file"
draw 380
sleep 0.5
kill -HUP "$E2E_PID"
status=0
wait "$E2E_PID" || status=$?
E2E_PID=""
((status == 1)) || e2e_fail "a day that could not be saved ended with status $status, expected 1"
rescue=$(sed -n "s/.*Could not save $today; kept it in \(.*\)$/\1/p" "$E2E_LOG")
[[ $rescue == "$XDG_STATE_HOME/sorvel/rescue/$today-"*.sorvel && -f $rescue ]] || e2e_fail "no rescue file named: $rescue"
grep -q '"p1_y": 380' "$rescue" || e2e_fail "the rescue file does not hold the stroke"
echo "rescue file $rescue; screenshot of the notice $out/notices_e2e_failing.png"
