#!/usr/bin/env bash
# `sorvel export` of a day with a card and a stroke to PNG: the Windows build (under Wine) writes the
# same picture as the Linux build, pixel for pixel, at the scale asked for.
# Usage: export_e2e.sh WINDOWS_SORVEL_EXE LINUX_SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
windows_binary=$1
linux_binary=$2
out=$3

day=2026-03-05
E2E_CONFIG=$(mktemp -d)
mkdir -p "$E2E_CONFIG/Sorvel"
printf '%s' '{"cards": [{"id": "card_1", "content": "[] call Ann\n[x] done", "pos_x": 30, "pos_y": 30, "width": 180, "height": 90}],
 "strokes": [{"p1_x": 30, "p1_y": 150, "p2_x": 210, "p2_y": 180, "color_index": 0, "width": 2.5, "stroke_id": 1}]}' \
  >"$E2E_CONFIG/Sorvel/$day.sorvel"

e2e_run 30 "$linux_binary" export "$day" "$out/export_e2e_linux.png" --scale 2 >/dev/null ||
  e2e_fail "the Linux build's export failed"
e2e_run 30 "$windows_binary" export "$day" "$(winepath -w "$out/export_e2e_windows.png")" --scale 2 >/dev/null ||
  e2e_fail "the Windows build's export failed"
read -r width height < <(identify -format '%w %h\n' "$out/export_e2e_windows.png")
((width > 360 && height > 300)) || e2e_fail "the picture is ${width}x$height, smaller than the day at scale 2"
differing=$(compare -metric AE "$out/export_e2e_linux.png" "$out/export_e2e_windows.png" null: 2>&1) || true
[[ $differing == 0 ]] || e2e_fail "the two builds' pictures differ in $differing pixels"
echo "both exported ${width}x$height; $out/export_e2e_windows.png"
