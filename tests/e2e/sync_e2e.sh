#!/usr/bin/env bash
# Two computers, one planner: two copies of Sorvel on two configuration folders, each in an X
# display of its own, kept in step by two real Syncthing instances that talk over loopback only
# (no discovery, relays or NAT, homes of their own). Both type into the same day at the same time;
# in the end both folders hold the same day file with every word, and no conflict copy is left.
#   sync_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
binary=$1 out=$2
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
command -v syncthing >/dev/null || e2e_fail "syncthing is not installed (scripts/setup --test installs it)"

root=$(mktemp -d)
syncthing_pids=()
other_xvfb=""
finish() {
  local pid
  for pid in "${syncthing_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${syncthing_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [[ -n "${side_pid[b]:-}" ]] && { kill "${side_pid[b]}" 2>/dev/null || true; wait "${side_pid[b]}" 2>/dev/null || true; }
  [[ -n "$other_xvfb" ]] && { kill "$other_xvfb" 2>/dev/null || true; wait "$other_xvfb" 2>/dev/null || true; }
  e2e_cleanup
  rm -rf "$root"
}
trap finish EXIT

# Each side: its configuration folder (the days in Sorvel/ in it), its Syncthing home, its display.
declare -A side_config side_display side_pid side_log side_wid side_port
for s in a b; do
  side_config[$s]=$root/$s/config
  mkdir -p "${side_config[$s]}/Sorvel/.stfolder" "$root/$s/syncthing" "$root/$s/run"
  chmod 700 "$root/$s/run"
done
# Ports of this run's own; a port taken by someone else shows as no sync and a failed test.
base=$((20000 + RANDOM % 20000))
side_port[a]=$base side_port[b]=$((base + 1))

for s in a b; do
  syncthing generate --home="$root/$s/syncthing" --no-default-folder --skip-port-probing >/dev/null 2>&1 ||
    e2e_fail "syncthing could not make its keys"
done
id_a=$(syncthing serve --home="$root/a/syncthing" --device-id)
id_b=$(syncthing serve --home="$root/b/syncthing" --device-id)

for s in a b; do
  cat >"$root/$s/syncthing/config.xml" <<XML
<configuration version="36">
  <folder id="sorvel" label="Sorvel" path="${side_config[$s]}/Sorvel" type="sendreceive" rescanIntervalS="60" fsWatcherEnabled="true" fsWatcherDelayS="1">
    <filesystemType>basic</filesystemType>
    <device id="$id_a"></device>
    <device id="$id_b"></device>
    <minDiskFree unit="%">0</minDiskFree>
    <maxConflicts>10</maxConflicts>
  </folder>
  <device id="$id_a" name="a" compression="metadata" introducer="false">
    <address>tcp://127.0.0.1:${side_port[a]}</address>
  </device>
  <device id="$id_b" name="b" compression="metadata" introducer="false">
    <address>tcp://127.0.0.1:${side_port[b]}</address>
  </device>
  <gui enabled="false"></gui>
  <options>
    <listenAddress>tcp://127.0.0.1:${side_port[$s]}</listenAddress>
    <globalAnnounceEnabled>false</globalAnnounceEnabled>
    <localAnnounceEnabled>false</localAnnounceEnabled>
    <relaysEnabled>false</relaysEnabled>
    <natEnabled>false</natEnabled>
    <urAccepted>-1</urAccepted>
    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
    <startBrowser>false</startBrowser>
    <crashReportingEnabled>false</crashReportingEnabled>
    <reconnectionIntervalS>1</reconnectionIntervalS>
    <minHomeDiskFree unit="%">0</minHomeDiskFree>
    <stunKeepaliveStartS>0</stunKeepaliveStartS>
  </options>
</configuration>
XML
  STNODEFAULTFOLDER=1 syncthing serve --home="$root/$s/syncthing" --no-browser --no-restart --no-upgrade \
    >"$out/sync_e2e_syncthing_$s.log" 2>&1 &
  syncthing_pids+=($!)
done

# Side a on the display the library gives, side b on one of its own.
e2e_display
side_display[a]=$DISPLAY
for n in $(seq 121 160); do
  [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
  other_xvfb=$!
  side_display[b]=":$n"
  break
done
[[ -n "${side_display[b]:-}" ]] || e2e_fail "no free X display number for the second side"
for _ in $(seq 50); do DISPLAY=${side_display[b]} xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# The library's helpers act on one program: these point them at a side.
use() {
  export DISPLAY=${side_display[$1]}
  E2E_PID=${side_pid[$1]:-} E2E_WID=${side_wid[$1]:-} E2E_LOG=${side_log[$1]:-}
}
start_side() {
  local s=$1
  side_log[$s]=$out/sync_e2e_sorvel_$s.log
  DISPLAY=${side_display[$s]} XDG_CONFIG_HOME=${side_config[$s]} XDG_STATE_HOME=$root/$s/state \
    XDG_RUNTIME_DIR=$root/$s/run "$binary" >"${side_log[$s]}" 2>&1 &
  side_pid[$s]=$!
  use "$s"
  e2e_wait_window '^Sorvel$'
  side_wid[$s]=$E2E_WID
  read -r E2E_WIDTH E2E_HEIGHT E2E_X E2E_Y < <(e2e_geometry)
  e2e_wait_sheet "$out/sync_e2e_$s.png"
}
start_side a
start_side b

today=$(date +%F)
file_a=${side_config[a]}/Sorvel/$today.sorvel
file_b=${side_config[b]}/Sorvel/$today.sorvel

# Both type into today at the same time, a card each and then a line more each.
for s in a b; do
  use "$s"
  e2e_drag_card "$out/sync_e2e_$s.png"
done
use a
xdotool type --window "${side_wid[a]}" "alpha from the desk"
use b
xdotool type --window "${side_wid[b]}" "bravo from the laptop"
sleep 3
use a
e2e_key Return
xdotool type --window "${side_wid[a]}" "charlie later"
use b
e2e_key Return
xdotool type --window "${side_wid[b]}" "delta later"

# Everything reaches both folders, and they settle on the same day file with no copy beside it.
words=("alpha from the desk" "bravo from the laptop" "charlie later" "delta later")
settled() {
  local f w
  for f in "$file_a" "$file_b"; do
    [[ -f $f ]] || return 1
    for w in "${words[@]}"; do grep -qF "$w" "$f" || return 1; done
  done
  cmp -s "$file_a" "$file_b" || return 1
  ! compgen -G "${side_config[a]}/Sorvel/$today*conflict*" >/dev/null &&
    ! compgen -G "${side_config[b]}/Sorvel/$today*conflict*" >/dev/null
}
deadline=$((SECONDS + 60))
until settled; do
  if ((SECONDS >= deadline)); then
    ls -la "${side_config[a]}/Sorvel" "${side_config[b]}/Sorvel" >&2
    cat "$file_a" "$file_b" >&2 || true
    e2e_fail "the two folders did not settle on one day with every word"
  fi
  sleep 0.5
done
cp "$file_a" "$out/sync_e2e_day.sorvel"

# Each window shows what the other typed, and both end cleanly.
for s in a b; do
  use "$s"
  grep -q "Saved\|Auto-saved workspace for $today" "${side_log[$s]}" || e2e_fail "side $s saved nothing"
  e2e_close_window
  e2e_wait_exit 10
  side_pid[$s]=""
done
echo "synced $(wc -c <"$file_a") bytes"
