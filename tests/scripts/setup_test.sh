#!/usr/bin/env bash
# scripts/setup with stand-ins for dpkg-query, id, apt-get and sudo on a PATH of their own, so no
# package is ever installed: which packages each form asks about, and how it installs the missing.
set -euo pipefail
setup="$(cd "$(dirname "$0")/../.." && pwd)/scripts/setup"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Stand-ins: FAKE_MISSING lists the packages reported absent, FAKE_UID is the user id; every query
# and command goes to $scratch/log.
bin="$scratch/bin"
mkdir -p "$bin"
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/bash
package=${!#}
echo "query $package" >>"$FAKE_LOG"
[[ " $FAKE_MISSING " == *" $package "* ]] || printf 'install ok installed'
STUB
cat >"$bin/id" <<'STUB'
#!/bin/bash
echo "$FAKE_UID"
STUB
cat >"$bin/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $*" >>"$FAKE_LOG"
STUB
cat >"$bin/sudo" <<'STUB'
#!/bin/bash
echo "sudo" >>"$FAKE_LOG"
exec "$@"
STUB
chmod +x "$bin"/*
mkdir "$scratch/bin-nosudo"
for tool in dpkg-query id apt-get; do ln -s "$bin/$tool" "$scratch/bin-nosudo/$tool"; done

failures=0
# expect NAME STATUS PATTERN... : the last run exited with STATUS and its output plus the log
# matches every extended regular expression (a leading ! means: matches none).
expect() {
  local name=$1 want_status=$2 pattern
  shift 2
  if [[ $status != "$want_status" ]]; then
    echo "FAIL $name: exit status $status, expected $want_status"
    failures=$((failures + 1))
  fi
  for pattern in "$@"; do
    if [[ $pattern == !* ]]; then
      ! grep -qE -- "${pattern#!}" "$scratch/seen" && continue
    else
      grep -qE -- "$pattern" "$scratch/seen" && continue
    fi
    echo "FAIL $name: '$pattern' does not hold for:"
    cat "$scratch/seen"
    failures=$((failures + 1))
  done
}

# run PATH_DIR UID MISSING ARGS...: runs scripts/setup with the stand-ins.
run() {
  local path=$1 uid=$2 missing=$3
  shift 3
  : >"$scratch/log"
  status=0
  PATH="$path" FAKE_LOG="$scratch/log" FAKE_UID="$uid" FAKE_MISSING="$missing" \
    "$BASH" "$setup" "$@" >"$scratch/output" 2>&1 || status=$?
  cat "$scratch/output" "$scratch/log" >"$scratch/seen"
}

run "$bin" 0 "" --tset
expect "unknown argument" 2 '^usage: scripts/setup \[--test\]$' '!query'

run "$bin" 0 ""
expect "running needs no test packages" 0 'query libglfw3-dev' 'query fonts-comic-neue' \
  '!query (libgtest-dev|libbenchmark-dev|clang|xvfb|imagemagick|wine|nsis|g\+\+-mingw-w64-x86-64-posix)' '!apt-get'

run "$bin" 0 "" --test
expect "--test adds the test packages" 0 'query libglfw3-dev' 'query libgtest-dev' 'query clang' \
  'query xvfb' 'query imagemagick' 'query g\+\+-mingw-w64-x86-64-posix' 'query wine' 'query nsis' '!apt-get'

run "$bin" 0 "libfmt-dev xvfb" --test
expect "root installs only the missing" 0 '^apt-get update' \
  '^apt-get install .*--no-install-recommends libfmt-dev xvfb$' '!sudo'

run "$bin" 1000 "libfmt-dev"
expect "a user installs through sudo" 0 '^sudo$' '^apt-get install .* libfmt-dev$'

run "$scratch/bin-nosudo" 1000 "libfmt-dev libsimdjson-dev"
expect "without root or sudo it names the packages" 1 'neither root nor sudo' \
  '^  apt-get install libfmt-dev libsimdjson-dev$' '!^apt-get'

echo "$failures failure(s)"
((failures == 0))
