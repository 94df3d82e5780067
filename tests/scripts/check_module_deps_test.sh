#!/usr/bin/env bash
# scripts/check-module-deps against small trees: each case adds one file to a clean tree and names
# the exit status and the message the check must give.
set -euo pipefail
check="$(dirname "$0")/../../scripts/check-module-deps"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# name | file added | its text (printf %b) | status | part of the output ("" when none is due)
cases=(
  'allowed|canvas/view.cpp|#include "canvas/view.h"\n#include "tools/tool.h"\n#include "model/day.h"\n#include "grid.h"\n#include <app/any.h>|0|'
  'app takes any module|app/main.cpp|#include "ui/bar.h"\n#include "storage/storage.h"|0|'
  'forbidden in a source|toolkit/window.cpp|// top\n\n#include "cards/card.h"|1|toolkit/window.cpp:3: #include "cards/card.h": toolkit may not include cards'
  'forbidden in a nested header|toolkit/sub/w.h|#pragma once\n  #  include "canvas/view.h"|1|toolkit/sub/w.h:2: #include "canvas/view.h": toolkit may not include canvas'
  'library-only module|unicode/utf8.h|#include "toolkit/text.h"|1|unicode may not include toolkit (it may include: the standard library only)'
  'not transitive|tools/draw.cpp|#include "storage/storage.h"|1|tools may not include storage'
  'unknown module|cards/card.cpp|#include "gadgets/g.h"|1|gadgets is not a module of the dependency table'
  'dot-dot path|canvas/view.cpp|#include "../app/main.h"|1|canvas/view.cpp:1: #include "../app/main.h": write the path from src/'
  'unknown folder|widgets/w.cpp|int x;|1|widgets: folder is not a module of the dependency table'
  'file outside modules|stray.cpp|#include "app/main.h"|1|stray.cpp:1: #include "app/main.h": file outside every module folder'
  'back-arrow|model/day.cpp|#include "model/day.h"\n#include "days/day_store.h"|1|model/day.cpp:2: #include "days/day_store.h": model may not include days'
  'platform header in a module|model/day.cpp|#include <string>\n#include <unistd.h>|1|model/day.cpp:2: #include <unistd.h>: a platform header outside src/system'
  'platform folder header|storage/io.cpp|# include <sys/stat.h>|1|storage/io.cpp:1: #include <sys/stat.h>: a platform header'
  'X11 beside the presenters|toolkit/window.cpp|#include <X11/Xlib.h>|1|toolkit/window.cpp:1: #include <X11/Xlib.h>: a platform header'
  'font services in the toolkit|toolkit/text.cpp|#include <hb.h>\n#include <dwrite_2.h>\n#include <fontconfig/fontconfig.h>|1|toolkit/text.cpp:3: #include <fontconfig/fontconfig.h>: a platform header'
  'the platform layer|system/files_linux.cpp|#include <sys/stat.h>\n#include <unistd.h>\n#include <windows.h>|0|'
  'a presenter|toolkit/x11_presenter.cpp|#include <X11/Xlib.h>\n#include <sys/shm.h>|0|'
  'standard headers alike|model/day.cpp|#include <csignal>\n#include <thread>\n#include <systemd.hpp>|0|'
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name file text want_status want_output <<<"$entry"
  tree="$scratch/${name// /_}"
  mkdir -p "$tree/toolkit" "$tree/canvas" "$(dirname "$tree/$file")"
  printf '#include "toolkit/window.h"\n' >"$tree/canvas/base.cpp"
  printf '%b\n' "$text" >"$tree/$file"
  status=0
  output=$(bash "$check" "$tree" 2>&1) || status=$?
  if [[ $status != "$want_status" || $output != *"$want_output"* ]]; then
    echo "FAIL $name: exit status $status, expected $want_status; output:"
    echo "$output"
    failures=$((failures + 1))
  fi
done

echo "${#cases[@]} cases, $failures failed"
((failures == 0))
