#!/usr/bin/env bash
# A calendar's event in the real window, its zone named without its rules: 13:00 in Berlin on the
# day before is the small hours of today at UTC+14, so the event shows on today's sheet only when
# the zone is found (on Windows in the zone files beside the program; a zone not found is read as
# the local clock, and the event stays on the day before). The list of calendars is kept in this
# computer's settings, apart from the days.
# Usage: calendar_events_e2e.sh SORVEL_BINARY OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/e2e-lib.sh"
binary=$1
out=$2

export TZ=Pacific/Kiritimati
frame="0,31,45"
sheet="220,220,220"

E2E_CONFIG=$(mktemp -d)
calendar=$E2E_CONFIG/berlin.ics
cat >"$calendar" <<ICS
BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//test//EN
BEGIN:VEVENT
UID:berlin@test
DTSTART;TZID=Europe/Berlin:$(date -d yesterday +%Y%m%d)T130000
DURATION:PT1H
SUMMARY:Berlin
END:VEVENT
END:VCALENDAR
ICS
listed=$calendar
[[ $binary != *.exe ]] || listed=$(winepath -w "$calendar")
e2e_run 60 "$binary" calendars add "$listed" || e2e_fail "calendars add failed"
if [[ $binary == *.exe ]]; then
  [[ -f $E2E_STATE/calendars ]] || e2e_fail "the list is not in %LocalAppData%\\Sorvel"
  [[ ! -e $E2E_CONFIG/Sorvel/calendars ]] || e2e_fail "the list is among the days"
else
  [[ -f $E2E_CONFIG/sorvel/calendars ]] || e2e_fail "the list is not in \$XDG_CONFIG_HOME/sorvel"
fi

e2e_open "$binary"
x=$E2E_X y=$E2E_Y
shot=$out/calendar_events_e2e.png
e2e_wait_pixel "$shot" $((x + 300)) $((y + 250)) "$sheet"
# The strip's first label begins 70 from the left and 14 down, its padding in the frame's colour.
e2e_wait_pixel "$shot" $((x + 73)) $((y + 22)) "$frame" 20
e2e_expect_running
echo "the event shows on today's sheet; screenshot $shot"
