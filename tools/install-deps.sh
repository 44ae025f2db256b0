#!/usr/bin/env bash
# Installs the Debian packages the game, its asset generator and its tests need, and the packages
# named as arguments (another tool's own, such as the fuzzer's compiler), the same way.
#   tools/install-deps.sh [PACKAGE...]
# Only what is missing is installed, after a single package-list update. When another package
# install holds the package manager's lock, it says so and waits (see LOCK_WAIT below).
# To see the wait by hand (as root, with a package missing): hold the lock the way apt does,
#   python3 -c 'import fcntl,time; f=open("/var/lib/dpkg/lock-frontend","a"); fcntl.lockf(f,fcntl.LOCK_EX); time.sleep(20)' &
# and run this script: it names the lock, waits, then installs. With ZT_PACKAGE_LOCK_WAIT=5 it
# gives up after 5 s with a message naming the lock.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache lld
  libglfw3-dev libglew-dev libbullet-dev libimgui-dev libstb-dev
  libfreetype-dev rapidjson-dev libassimp-dev libfreeimage-dev
  libopenal-dev libsndfile1-dev
  googletest libgtest-dev libgmock-dev
  xvfb xauth libgl1-mesa-dri mesa-utils
  fonts-liberation fonts-crosextra-carlito espeak-ng
  "$@"
)

# A name apt would read as an option or a pattern is no package name.
for p in "$@"; do
  if ! [[ $p =~ ^[a-z0-9][a-z0-9+.-]+$ ]]; then
    echo "install-deps.sh: '$p' is not a package name." >&2
    exit 1
  fi
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1 || ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
fi

# Another package install may hold the package manager's lock: a fresh machine runs its daily
# package update in its first minutes, and two first runs meet each other. The install (the list
# update and the install step together) waits for the locks at most this many seconds from its
# start (ZT_PACKAGE_LOCK_WAIT, whole seconds, default ten minutes) and only then fails.
LOCK_WAIT=${ZT_PACKAGE_LOCK_WAIT:-600}
# Checked before any arithmetic: bash would take other text for a variable name or an expression
# (and run what an array subscript in it holds). Leading zeros are decimal, not octal.
if ! [[ $LOCK_WAIT =~ ^[0-9]+$ ]]; then
  echo "ZT_PACKAGE_LOCK_WAIT=$LOCK_WAIT: the wait for another package install must be a whole number of seconds, such as 600." >&2
  exit 1
fi
LOCK_WAIT=$((10#$LOCK_WAIT))
DEADLINE=$((SECONDS + LOCK_WAIT))

# apt's messages go to one file, kept for the run and removed however the run ends: an
# interrupted run (Ctrl+C, a kill) ends by its signal, as it would have without the clean-up.
ERRORS=$(mktemp)
trap 'rm -f "$ERRORS"' EXIT
for signal in INT TERM HUP; do
  # shellcheck disable=SC2064 # the signal's name is put in now, the file's when it arrives
  trap "rm -f \"\$ERRORS\"; trap - $signal EXIT; kill -s $signal \$\$" "$signal"
done

# Prints "LOCK PID" for the first of the given locks another process holds. apt and dpkg lock with
# fcntl, which flock(1) neither sees nor takes, so the lock is asked for the same way (F_GETLK,
# through Perl, which every Debian has). Prints nothing when the lock cannot be read.
lock_holder() {
  local lock pid
  for lock in "$@"; do
    [ -e "$lock" ] || continue
    pid=$($SUDO perl -MFcntl -e '
      open(my $fh, "<", $ARGV[0]) or exit 2;
      my $lk = pack("s s x4 q q i x4", F_WRLCK, 0, 0, 0, 0);
      fcntl($fh, F_GETLK, $lk) or exit 2;
      my ($type, $whence, $start, $len, $pid) = unpack("s s x4 q q i x4", $lk);
      exit 1 if $type == F_UNLCK;
      print "$pid\n";' "$lock" 2>/dev/null) || continue
    echo "$lock $pid"
    return 0
  done
  return 1
}

# The lock that apt's error output (the file named) says another process holds. apt runs in the
# C locale, so this is read in English whatever the user's language. apt says "Could not get
# lock" when it opened the lock file and found it taken: held by a process it names, or refused
# with EAGAIN or EACCES, the two answers of a taken lock. A lock file it could not even open
# (permission denied, a read-only /var) is no contention: nothing is printed, and waiting would
# not help.
contended_lock() {
  grep -oE 'Could not get lock /var/[a-z/]+/lock(-frontend)?(\. It is held by process| - open \((11|13):)' "$1" |
    head -n 1 | grep -oE '/var/[a-z/]+/lock(-frontend)?' || true
}

# apt-get with the given arguments once no other process holds the locks of the step (in
# STEP_LOCKS). apt's own wait (DPkg::Lock::Timeout) covers dpkg's locks but not the package
# lists' lock of "apt-get update", and a lock can be taken between the look and apt's start: a
# step that fails on a taken lock waits and runs again until the install's deadline. Any other
# failure, a lock apt could not open among them, ends the install at once with apt's message.
# env sets apt's locale and its frontend behind sudo, which starts the command with a cleared
# environment (it keeps the user's locale, not DEBIAN_FRONTEND).
apt_get() {
  local said="" holder lock pid name
  while :; do
    if holder=$(lock_holder "${STEP_LOCKS[@]}"); then
      read -r lock pid <<<"$holder"
      if [ -z "$said" ]; then
        name=$(cat "/proc/$pid/comm" 2>/dev/null || echo "?")
        echo "Another package install holds $lock (process $pid, $name): waiting for it, at most $((DEADLINE > SECONDS ? DEADLINE - SECONDS : 0)) s more."
        said=1
      fi
      if [ "$SECONDS" -lt "$DEADLINE" ]; then
        sleep 1
        continue
      fi
    elif $SUDO env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout=$((DEADLINE > SECONDS ? DEADLINE - SECONDS : 0)) "$@" 2>"$ERRORS"; then
      cat "$ERRORS" >&2
      return 0
    else
      lock=$(contended_lock "$ERRORS")
      if [ -n "$lock" ] && [ "$SECONDS" -lt "$DEADLINE" ]; then
        sleep 1
        continue
      fi
      cat "$ERRORS" >&2
    fi
    if [ -n "$lock" ]; then
      echo "Gave up $LOCK_WAIT s after the install began: another package install still holds the package manager's lock $lock." >&2
      echo "Run this again when it has finished (ZT_PACKAGE_LOCK_WAIT=SECONDS waits longer)." >&2
    fi
    exit 1
  done
}

STEP_LOCKS=(/var/lib/apt/lists/lock)
apt_get update -qq
STEP_LOCKS=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/cache/apt/archives/lock)
apt_get install -y -qq --no-install-recommends "${missing[@]}"
