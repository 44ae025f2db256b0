#!/usr/bin/env bash
# Runs tools/fuzz.sh from a copy of it in a folder of its own, with stand-ins for cmake, for
# tools/install-deps.sh and for the fuzz targets, so that a run takes seconds. Each stand-in
# target makes a work folder in the temporary folder and leaves it there, as a libFuzzer target
# does when it ends; the run must leave nothing in the temporary folder, however it ends, and
# keep the corpus and the crashes' inputs.
#
#     fuzz_test.sh run | interrupt
set -euo pipefail
SCRIPT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/fuzz.sh"
W="$(mktemp -d)"
trap 'rm -rf "$W"' EXIT
ROOT=$W/root
BUILD=$ROOT/build/fuzz
mkdir -p "$W/bin" "$W/tmp" "$W/state" "$ROOT/tools" "$BUILD/fuzz"
cp "$SCRIPT" "$ROOT/tools/fuzz.sh"
printf '#!/bin/sh\nexit 0\n' >"$ROOT/tools/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$W/bin/cmake"
chmod +x "$ROOT/tools/install-deps.sh" "$W/bin/cmake"

TARGETS=(fuzz_params fuzz_player_settings fuzz_scene_file)
# A target does what state/<target> says: ok (ends when its time is up), crash (keeps its input
# in the crashes' folder and dies of a segmentation fault) or wait (runs until it is stopped).
for target in "${TARGETS[@]}"; do
  mkdir -p "$BUILD/corpus/$target"
  echo seed >"$BUILD/corpus/$target/seed"
  cat >"$BUILD/fuzz/$target" <<'EOF'
#!/usr/bin/env bash
state="${0%/*}/../../../../state"
work=$(mktemp -d "${TMPDIR:-/tmp}/ztfuzz.XXXXXX")
echo input >"$work/input"
echo "${0##*/}" >>"$state/started"
echo $$ >"$state/pid"
case $(cat "$state/${0##*/}") in
  ok) echo "stat::number_of_executed_units: 5"; echo "Done 5 runs in 1 second(s)" ;;
  crash)
    for a; do
      case $a in -artifact_prefix=*) echo input >"${a#-artifact_prefix=}crash-0" ;; esac
    done
    echo "==1==ERROR: AddressSanitizer: SEGV on unknown address"
    kill -s SEGV $$ ;;
  wait) exec sleep 60 ;;
esac
EOF
  chmod +x "$BUILD/fuzz/$target"
done

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

modes() {
  local i=0
  for mode; do
    echo "$mode" >"$W/state/${TARGETS[$i]}"
    i=$((i + 1))
  done
  : >"$W/state/started"
}

# What the run leaves: the temporary folder empty, every corpus as it was.
check_left() {
  local what=$1 target
  if [ -n "$(ls -A "$W/tmp")" ]; then
    fail "$what: left in the temporary folder: $(cd "$W/tmp" && find . -mindepth 1 | tr '\n' ' ')"
  fi
  for target in "${TARGETS[@]}"; do
    [ -f "$BUILD/corpus/$target/seed" ] || fail "$what: the corpus of $target is gone"
  done
}

start() {
  env -i PATH="$W/bin:$PATH" HOME="$W" TMPDIR="$W/tmp" bash "$ROOT/tools/fuzz.sh" 1 "${TARGETS[@]}" \
    >"$W/out" 2>"$W/err" &
}

# Every target to its end, one of them crashing: the crash's input stays where the script says.
run() {
  local rc=0
  modes ok crash ok
  start
  wait $! || rc=$?
  if [ "$rc" -ne 1 ] || ! grep -q 'fuzz_player_settings .* FAILED' "$W/out" ||
     [ "$(wc -l <"$W/state/started")" -ne 3 ]; then
    fail "a run with a crash: exit $rc (expected 1), printed: $(cat "$W/out" "$W/err")"
  fi
  [ -f "$BUILD/crashes/fuzz_player_settings/crash-0" ] || fail "the crash's input is not kept"
  check_left "a run with a crash"
}

# Ctrl+C (SIGINT to the whole process group) or a SIGTERM to the script alone, while a target
# runs: the script ends at once by that signal, the target with it.
interrupt() {
  local signal pid i rc target
  for signal in INT TERM; do
    modes ok wait ok
    rm -rf "${W:?}/tmp"/*
    # Job control puts the run in a process group of its own, where SIGINT is not ignored.
    set -m
    start
    pid=$!
    set +m
    for ((i = 0; i < 100; ++i)); do
      grep -q fuzz_player_settings "$W/state/started" && break
      sleep 0.1
    done
    grep -q fuzz_player_settings "$W/state/started" || fail "SIG$signal: the second target never started"
    if [ "$signal" = INT ]; then target=-$pid; else target=$pid; fi
    kill -s "$signal" -- "$target"
    rc=0
    wait "$pid" || rc=$?
    local expected=$((128 + $(kill -l "$signal")))
    [ "$rc" -eq "$expected" ] || fail "SIG$signal: exit $rc (expected $expected)"
    grep -q fuzz_scene_file "$W/state/started" && fail "SIG$signal: the run went on to the next target"
    kill -0 "$(cat "$W/state/pid")" 2>/dev/null && fail "SIG$signal: the target still runs"
    check_left "SIG$signal"
  done
}

case "${1:-}" in
  run) run ;;
  interrupt) interrupt ;;
  *)
    echo "usage: $0 run|interrupt" >&2
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] || exit 1
echo "passed"
