#!/usr/bin/env bash
# Plays the whole game with the autopilot (keys, mouse motion and buttons only, at a fixed step)
# and prints, per floor and in all, the time played, frames, shots, hits, kills per kind, gold,
# upgrades, damage taken by kind of attack, deaths and their killing blows, and how the run ended
# (won, lost, or stuck with where and why). Exits 0 only when a whole run from the start ended
# won: a run from a set-up (AUTOPLAY_START) never does. Not part of CI: a whole run takes a long
# time.
#
#     tools/autoplay.sh [SEED=1] [STEP=0.0166667] [BUILD_DIR=build/test]
#
# Environment: AUTOPLAY_INVULNERABLE=1 (only 1) lets it use key 0 (invulnerability) and says so;
# AUTOPLAY_SHOTS=DIR plays in a window on a virtual display and saves the run's pictures there
# (a cleared room, the mini-boss fight, the orb, the altar with three orbs, the final fight, a
# stuck moment); AUTOPLAY_MAX caps the game seconds (7200); AUTOPLAY_STUCK sets how many game
# seconds without progress count as stuck (120); AUTOPILOT_TRACE=SECONDS prints every frame from that
# game time on (view, keys, fire, stamina, fight, how bad the spot is, the nearest hazard, the
# enemy shots and the enemies about). For pictures of the late moments without a
# whole run in a window: AUTOPLAY_START=boss starts inside red floor 3's boss room, and
# AUTOPLAY_START=altar in town with the three orbs laid beside the altar (set-ups made by event:
# the report says so, and such a run is no whole run).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export AUTOPLAY_SEED="${1:-1}"
export AUTOPLAY_STEP="${2:-0.0166667}"
# The folder as the user named it, for the messages; the real path, for the search: find does
# not enter a build folder named through a link.
GIVEN="${3:-$ROOT/build/test}"
# The messages quote the folder for the shell, so that a path with a blank or a quote in it can be
# pasted back as it is.
QUOTED="$(printf '%q' "$GIVEN")"
if ! BUILD="$(CDPATH='' cd -- "$GIVEN" 2>/dev/null && pwd -P)"; then
  echo "The build folder $QUOTED is not there or cannot be entered. ./test.sh makes build/test, the default one." >&2
  exit 1
fi

# The run loads the generated pictures, models and sounds and the staged game data.
if ! built="$(cmake --build "$BUILD" --target test_core_Autopilot assets runtime -j 3 2>&1)"; then
  printf '%s\n' "$built" >&2
  echo "The autopilot's program, test_core_Autopilot, could not be built in $QUOTED (see above). ./test.sh makes the build folder build/test, the default one." >&2
  exit 1
fi
BIN="$(find "$BUILD" -name test_core_Autopilot -type f -perm -u+x | head -n 1)"
if [ -z "$BIN" ]; then
  echo "The autopilot's program, test_core_Autopilot, is not built in $QUOTED. ./test.sh builds it in build/test, the default folder." >&2
  exit 1
fi
# The sanitizers' leak report at exit says nothing about the run.
export ASAN_OPTIONS="detect_leaks=0"
RUN=("$BIN" --gtest_also_run_disabled_tests --gtest_filter='AutopilotRun.*')
cd "$BUILD"
if [ -n "${AUTOPLAY_SHOTS:-}" ] && [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${RUN[@]}"
fi
exec "${RUN[@]}"
