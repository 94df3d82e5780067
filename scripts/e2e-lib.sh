# Helpers for end-to-end tests that drive the real sorvel binary in an X display.
# Source it from a test script:  source "$(dirname "$0")/../../scripts/e2e-lib.sh"
# Without DISPLAY a private Xvfb is started, so a test never depends on the caller's set-up.
# Under Xvfb there is no window manager: windows sit at (0, 0) and have no decorations.

E2E_PID=""
E2E_XVFB_PID=""
E2E_CONFIG=""
E2E_WID=""

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

e2e_cleanup() {
  e2e_stop
  e2e_wine_folders_restore
  if [[ -n "$E2E_XVFB_PID" ]]; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
  fi
  if [[ -n "$E2E_CONFIG" ]]; then rm -rf "$E2E_CONFIG"; fi
  E2E_XVFB_PID="" E2E_CONFIG=""
}
trap e2e_cleanup EXIT

# e2e_display: makes sure DISPLAY names a running X server.
e2e_display() {
  if [[ -n "${DISPLAY:-}" ]]; then return; fi
  local n
  for n in $(seq 90 120); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
      xdpyinfo >/dev/null 2>&1 && return
      sleep 0.1
    done
    e2e_fail "Xvfb did not start on :$n"
  done
  e2e_fail "no free X display number"
}

# e2e_start BINARY [ARGS...]: starts the program with an empty, temporary XDG_CONFIG_HOME (and
# XDG_STATE_HOME within it); a Windows build (BINARY ending in .exe) runs under Wine with %APPDATA%
# and %LOCALAPPDATA% there instead, so the days are in the same place on both.
# Its output goes to $E2E_LOG. A later start in the same test keeps that folder and its files, so
# a restart sees what the run before saved.
e2e_start() {
  e2e_display
  E2E_CONFIG=${E2E_CONFIG:-$(mktemp -d)}
  E2E_LOG=${E2E_LOG:-$E2E_CONFIG/output.log}
  e2e_command "$@"
  "${E2E_COMMAND[@]}" >"$E2E_LOG" 2>&1 &
  E2E_PID=$!
}

# e2e_run SECONDS BINARY [ARGS...]: runs the program in the foreground with the folders of
# e2e_start, as a second start or a command, for at most SECONDS; its status is the program's, 124
# when it ran out of time.
e2e_run() {
  local seconds=$1
  shift
  e2e_command "$@"
  timeout "$seconds" "${E2E_COMMAND[@]}"
}

# e2e_command BINARY [ARGS...]: sets E2E_COMMAND to the command that runs the program with the test's
# folders, and E2E_STATE to the program's own folder of state (its name is the platform's).
e2e_command() {
  mkdir -p "$E2E_CONFIG/state"
  # The window's kept size and position too, so that no run opens where another left it.
  if [[ $1 == *.exe ]]; then
    e2e_wine_folders "$(winepath -w "$E2E_CONFIG")" "$(winepath -w "$E2E_CONFIG/state")"
    E2E_COMMAND=(wine "$@")
    E2E_STATE=$E2E_CONFIG/state/Sorvel
  else
    E2E_COMMAND=(env XDG_CONFIG_HOME="$E2E_CONFIG" XDG_STATE_HOME="$E2E_CONFIG/state" "$@")
    E2E_STATE=$E2E_CONFIG/state/sorvel
  fi
}

# Wine sets %APPDATA% and %LOCALAPPDATA% of the programs it starts from the session's registry,
# whatever their environment says.
E2E_WINE_KEY='HKCU\Volatile Environment'
E2E_WINE_FOLDERS_BEFORE=""

# e2e_wine_folder NAME [VALUE]: prints the session's variable NAME; with VALUE, sets it first.
e2e_wine_folder() {
  if (($# == 2)); then
    wine reg.exe add "$E2E_WINE_KEY" /v "$1" /t REG_SZ /d "$2" /f >/dev/null || e2e_fail "cannot set %$1%"
  fi
  wine reg.exe query "$E2E_WINE_KEY" /v "$1" | tr -d '\r' | awk -v name="$1" '$1 == name { sub(/^ *[^ ]+ +REG_SZ +/, ""); print }'
}

# e2e_wine_folders APPDATA LOCALAPPDATA: points Windows programs at these folders until the test ends.
e2e_wine_folders() {
  if [[ -z $E2E_WINE_FOLDERS_BEFORE ]]; then
    E2E_WINE_FOLDERS_BEFORE="$(e2e_wine_folder APPDATA)|$(e2e_wine_folder LOCALAPPDATA)"
  fi
  e2e_wine_folder APPDATA "$1" >/dev/null
  e2e_wine_folder LOCALAPPDATA "$2" >/dev/null
}

# e2e_wine_folders_restore: gives Windows programs back the folders they had before the test.
e2e_wine_folders_restore() {
  [[ -n $E2E_WINE_FOLDERS_BEFORE ]] || return 0
  e2e_wine_folder APPDATA "${E2E_WINE_FOLDERS_BEFORE%|*}" >/dev/null
  e2e_wine_folder LOCALAPPDATA "${E2E_WINE_FOLDERS_BEFORE#*|}" >/dev/null
  E2E_WINE_FOLDERS_BEFORE=""
}

# e2e_wait_window TITLE_REGEX [SECONDS]: sets E2E_WID to the program's window with that title.
e2e_wait_window() {
  local title=$1 seconds=${2:-15}
  E2E_WID=$(timeout "$seconds" xdotool search --sync --onlyvisible --name "$title" 2>/dev/null | head -n 1)
  if [[ -z "$E2E_WID" ]]; then
    kill -0 "$E2E_PID" 2>/dev/null || { cat "$E2E_LOG" >&2; e2e_fail "the program exited before its window showed"; }
    e2e_fail "no window titled '$title' within ${seconds}s"
  fi
}

# e2e_open BINARY [ARGS...]: e2e_start, then waits for the window titled "Sorvel" and sets
# E2E_WIDTH, E2E_HEIGHT, E2E_X and E2E_Y from its geometry.
e2e_open() {
  e2e_start "$@"
  e2e_wait_window '^Sorvel$'
  read -r E2E_WIDTH E2E_HEIGHT E2E_X E2E_Y < <(e2e_geometry)
}

# e2e_wait_sheet SHOT: waits until the opened window shows its sheet, a grid line at (120, 150).
e2e_wait_sheet() {
  e2e_wait_pixel "$1" $((E2E_X + 120)) $((E2E_Y + 150)) "190,190,190"
}

# e2e_drag_card SHOT: with the card tool (key 1), presses in the cell at (90, 90) and releases in
# the cell ending at (420, 300): once the bounce has settled the card covers x 90..420 and
# y 90..300, and it has the keyboard.
e2e_drag_card() {
  e2e_key 1
  e2e_wait_output 'Tool: Card Mode'
  e2e_drag 1 95 95 200 150 300 250 400 290
  e2e_wait_pixel "$1" $((E2E_X + 410)) $((E2E_Y + 295)) "0,31,45"
}

# e2e_expect_size WIDTH HEIGHT: the window opened by e2e_open has that size.
e2e_expect_size() {
  [[ "$E2E_WIDTH $E2E_HEIGHT" == "$1 $2" ]] || e2e_fail "window is ${E2E_WIDTH}x${E2E_HEIGHT}, expected $1x$2"
}

# e2e_geometry: prints "WIDTH HEIGHT X Y" of E2E_WID.
e2e_geometry() {
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$E2E_WID")"
  echo "$WIDTH $HEIGHT $X $Y"
}

# e2e_screenshot FILE: the whole screen as a PNG.
e2e_screenshot() {
  import -window root "png:$1" || e2e_fail "screenshot failed"
  [[ -s "$1" ]] || e2e_fail "screenshot $1 is empty"
}

# e2e_pixel FILE X Y: prints the pixel's colour as "R,G,B".
e2e_pixel() {
  local c
  for c in r g b; do
    printf '%s' "$(convert "$1" -format "%[fx:floor(255*p{$2,$3}.$c+0.5)]" info:)"
    [[ $c == b ]] || printf ','
  done
  echo
}

# e2e_expect_round_dot FILE X Y SIZE: what is darker than the sheet within 10 pixels of (X, Y) is
# a SIZE × SIZE box whose corner pixels are sheet: round, not square.
e2e_expect_round_dot() {
  local file=$1 box bx by
  box=$(convert "$file" -crop 21x21+$(($2 - 10))+$(($3 - 10)) +repage -channel R -separate +channel \
    -threshold 84% -negate -format '%@' info:)
  [[ $box == "$4x$4+"* ]] || e2e_fail "the dot at ($2, $3) covers $box, expected $4 × $4"
  bx=$(($2 - 10 + $(cut -d+ -f2 <<<"$box"))) by=$(($3 - 10 + $(cut -d+ -f3 <<<"$box")))
  for corner in "$bx $by" "$((bx + $4 - 1)) $by" "$bx $((by + $4 - 1))" "$((bx + $4 - 1)) $((by + $4 - 1))"; do
    # shellcheck disable=SC2086
    [[ $(e2e_pixel "$file" $corner) == "220,220,220" ]] || e2e_fail "the dot at ($2, $3) has an inked corner at $corner"
  done
}

# e2e_wait_pixel FILE X Y R,G,B [SECONDS]: screenshots into FILE until the pixel has the colour;
# the first frame may take a moment (fonts, shader set-up).
e2e_wait_pixel() {
  local file=$1 x=$2 y=$3 want=$4 seconds=${5:-10} got=""
  local deadline=$((SECONDS + seconds))
  while :; do
    e2e_screenshot "$file"
    got=$(e2e_pixel "$file" "$x" "$y")
    [[ "$got" == "$want" ]] && return 0
    ((SECONDS >= deadline)) && e2e_fail "pixel ($x, $y) is $got, expected $want"
    sleep 0.2
  done
}

# e2e_key KEY: presses KEY with the pointer over the window's middle; with no window manager,
# the keyboard follows the pointer.
e2e_key() {
  xdotool mousemove --window "$E2E_WID" $((E2E_WIDTH / 2)) $((E2E_HEIGHT / 2)) key --window "$E2E_WID" "$1"
}

# e2e_drag BUTTON X Y X Y ...: presses BUTTON at the first point (window coordinates), moves
# through the others and releases at the last.
e2e_drag() {
  local button=$1
  shift
  xdotool mousemove $((E2E_X + $1)) $((E2E_Y + $2)) mousedown "$button"
  shift 2
  while (($# >= 2)); do
    xdotool mousemove $((E2E_X + $1)) $((E2E_Y + $2))
    sleep 0.01
    shift 2
  done
  xdotool mouseup "$button"
}

# e2e_output_mark: prints how many lines the program has printed so far, for e2e_wait_output.
e2e_output_mark() {
  wc -l <"$E2E_LOG"
}

# e2e_wait_output LINE [SECONDS [MARK]]: waits until the program has printed LINE as a whole line,
# after its first MARK lines when given, so a line printed again is told from the earlier one.
# Windows ends printed lines with CR LF.
e2e_wait_output() {
  local line=$1 deadline=$((SECONDS + ${2:-5})) mark=${3:-0}
  until tail -n +$((mark + 1)) "$E2E_LOG" | tr -d '\r' | grep -qxF -- "$line"; do
    ((SECONDS < deadline)) || { cat "$E2E_LOG" >&2; e2e_fail "no '$line' line"; }
    sleep 0.1
  done
}

# e2e_expect_running: the program has not exited.
e2e_expect_running() {
  kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program exited"
}

# e2e_close_window: asks the program's window to close the way a window manager's close button
# does, with a WM_DELETE_WINDOW message. Under Xvfb no window manager can send it and this
# xdotool has no command for it, so a few lines of Perl speak the X protocol on the display's
# socket.
e2e_close_window() {
  local n=${DISPLAY#*:} protocols delete cookie
  n=${n%%.*}
  [[ "${DISPLAY%%:*}" == "" || "${DISPLAY%%:*}" == unix ]] || e2e_fail "cannot close windows on DISPLAY=$DISPLAY"
  protocols=$(xlsatoms -name WM_PROTOCOLS | cut -f1)
  delete=$(xlsatoms -name WM_DELETE_WINDOW | cut -f1)
  [[ -n "$protocols" && -n "$delete" ]] || e2e_fail "the WM_PROTOCOLS and WM_DELETE_WINDOW atoms are not known"
  cookie=$(xauth list "$DISPLAY" 2>/dev/null | awk '$2 == "MIT-MAGIC-COOKIE-1" { print $3; exit }')
  perl -MIO::Socket::UNIX -e '
    my ($path, $window, $protocols, $delete, $cookie) = @ARGV;
    my $x = IO::Socket::UNIX->new(Peer => $path) or die "cannot connect to $path: $!\n";
    my ($name, $data) = $cookie eq "" ? ("", "") : ("MIT-MAGIC-COOKIE-1", pack("H*", $cookie));
    my $pad = sub { "\0" x (-length($_[0]) % 4) };
    sub take {
      my ($n, $got) = (shift, "");
      $x->read($got, $n - length $got, length $got) or die "the X server hung up\n" while length $got < $n;
      $got;
    }
    # Little-endian set-up, then the reply: its status and, in 4-byte units, the rest.
    $x->print(pack("A1 x v v v v x2", "l", 11, 0, length $name, length $data), $name, $pad->($name), $data, $pad->($data));
    my ($ok, $reasonLength, $rest) = unpack("C C x4 v", take(8));
    my $body = take(4 * $rest);
    die "the X server refused the connection: " . substr($body, 0, $reasonLength) . "\n" unless $ok == 1;
    # SendEvent of a ClientMessage, then GetInputFocus, whose reply says the event has gone out.
    $x->print(pack("C C v V V", 25, 0, 11, $window, 0), pack("C C v V V V V x12", 33, 32, 0, $window, $protocols, $delete, 0));
    $x->print(pack("C x v", 43, 1));
    my ($kind, $code) = unpack("C C", take(32));
    die "the X server answered with error $code\n" unless $kind == 1;
  ' "/tmp/.X11-unix/X$n" "$E2E_WID" "$protocols" "$delete" "$cookie" || e2e_fail "could not ask the window to close"
}

# e2e_wait_exit [SECONDS]: waits for the program to end by itself; it must end with status 0. The
# bound is generous: on a loaded machine, under Wine above all, saving and ending take seconds.
e2e_wait_exit() {
  local deadline=$((SECONDS + ${1:-30})) status=0
  while kill -0 "$E2E_PID" 2>/dev/null; do
    ((SECONDS < deadline)) || e2e_fail "the program is still running"
    sleep 0.1
  done
  wait "$E2E_PID" || status=$?
  E2E_PID=""
  ((status == 0)) || { cat "$E2E_LOG" >&2; e2e_fail "the program exited with status $status"; }
}

# e2e_stop: ends the program if it still runs.
e2e_stop() {
  if [[ -n "$E2E_PID" ]]; then
    kill "$E2E_PID" 2>/dev/null || true
    wait "$E2E_PID" 2>/dev/null || true
    E2E_PID=""
  fi
}
