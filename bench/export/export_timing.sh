#!/usr/bin/env bash
# Times `sorvel export` as a whole process (start, load, render, encode, write) on a busy day:
# 100,000 stroke segments and 500 cards, exported to PNG at scale 1.
#   bench/export/export_timing.sh [SORVEL_BINARY] [RUNS]
# Defaults: build/src/app/sorvel, 21 runs. Prints every run's wall time, then min and median (ms),
# then the peak resident memory of one more run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sorvel=${1:-$here/../../build/src/app/sorvel}
runs=${2:-21}
[[ -x $sorvel ]] || { echo "export_timing.sh: no program at $sorvel" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/Sorvel"
"$here/make_day.py" "$XDG_CONFIG_HOME/Sorvel/2025-03-07.sorvel"

"$sorvel" export 2025-03-07 "$work/warm-up.png" --scale 1
times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  "$sorvel" export 2025-03-07 "$work/day.png" --scale 1
  end=$(date +%s%N)
  times+=($(((end - start) / 1000)))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
ms() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
printf 'runs (ms):'; for t in "${times[@]}"; do printf ' %s' "$(ms "$t")"; done; echo
echo "picture: $(file -b "$work/day.png" | cut -d, -f2 | xargs), $(stat -c %s "$work/day.png") bytes"
echo "min $(ms "${sorted[0]}") ms, median $(ms "${sorted[$((runs / 2))]}") ms over $runs runs"
peak=$(/usr/bin/time -f %M "$sorvel" export 2025-03-07 "$work/day.png" --scale 1 2>&1 >/dev/null | tail -1)
echo "peak resident memory $((peak / 1024)) MiB ($peak KiB)"
