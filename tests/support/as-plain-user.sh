#!/usr/bin/env bash
# Runs tests of a test program as a plain user, from a copy of what they read that the user can
# reach. Root reads, writes and removes what a plain user may not, so a test run as root never
# meets a closed folder, a file it may not read or a save it may not make: the rows that differ by
# user would otherwise run only as root where the tests run as root (CI among them).
#
#   as-plain-user.sh PROGRAM GTEST_FILTER DATA_DIR RUNTIME_DIR
#
# Run by a plain user it has nothing to add (that user's own run is the plain user's run) and
# ends with 77, which CTest reports as skipped. As root it copies PROGRAM, DATA_DIR and
# RUNTIME_DIR into a new folder of the system's temporary folder and runs the tests there as user
# 65534 with no group of root's, their scratch in that folder, through the ZT_*_DIR variables
# the tests take their folders from. The run fails when a test fails or when a passed run leaves
# anything in its scratch folder but the pictures: a plain user's clean-up is checked too. The
# folder goes when the run passed and is kept, and named, when it failed.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 PROGRAM GTEST_FILTER DATA_DIR RUNTIME_DIR" >&2
  exit 2
fi
program=$1 filter=$2 data=$3 runtime=$4
if [ "$(id -u)" -ne 0 ]; then
  echo "Run by $(id -un), a plain user: the run of every test is already this user's."
  exit 77
fi
user=65534

copy="$(mktemp -d "${TMPDIR:-/tmp}/zt-plain-user.XXXXXX")"
keep=1
trap '[ "$keep" -eq 1 ] || rm -rf -- "$copy"' EXIT
chmod 0755 "$copy"
if ! setpriv --reuid="$user" --regid="$user" --clear-groups -- test -x "$copy"; then
  echo "User $user cannot enter $copy: set TMPDIR to a folder every user can enter." >&2
  keep=0
  exit 1
fi
mkdir "$copy/bin" "$copy/scratch"
cp -- "$program" "$copy/bin/"
cp -R -- "$data" "$copy/data"
cp -R -- "$runtime" "$copy/run"
chmod -R a+rX "$copy/bin" "$copy/data" "$copy/run"
# The scratch, the pictures folder beside it, the home folder and the game's own files the tests
# write belong to the user; the copied data and runtime folders stay root's, as an installed
# game's would.
mkdir "$copy/scratch/test-tmp" "$copy/scratch/home"
chown -R "$user:$user" "$copy/scratch"

status=0
(
  cd "$copy/scratch/home"
  # The display too is the user's own: the main run's belongs to root, and its authority file
  # is root's alone.
  exec env -u DISPLAY -u XAUTHORITY -u WAYLAND_DISPLAY HOME="$copy/scratch/home" USER=nobody LOGNAME=nobody \
    ZT_DATA_DIR="$copy/data" ZT_RUNTIME_DIR="$copy/run" \
    ZT_TEST_TMP_DIR="$copy/scratch/test-tmp" \
    setpriv --reuid="$user" --regid="$user" --clear-groups -- \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$copy/bin/$(basename -- "$program")" --gtest_filter="$filter"
) || status=$?

if [ "$status" -eq 0 ]; then
  if [ -n "$(find "$copy/scratch/test-tmp" -mindepth 1 -maxdepth 1)" ]; then
    echo "The tests passed as user $user but left this in their scratch folder:" >&2
    find "$copy/scratch/test-tmp" -mindepth 1 -maxdepth 1 -printf '  %f\n' >&2
    status=1
  fi
fi
if [ "$status" -eq 0 ]; then
  keep=0
  echo "Passed as user $user."
else
  echo "As user $user: failed; its folder is kept: $copy" >&2
fi
exit "$status"
