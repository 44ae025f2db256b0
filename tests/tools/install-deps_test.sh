#!/usr/bin/env bash
# Runs tools/install-deps.sh against a package manager made of small scripts put first on PATH
# (apt-get, dpkg, sudo, id and perl), so that it needs neither root nor the network and a run
# takes seconds. The fake apt-get writes its messages in the language of its locale, as the real
# one does, and can report the package manager's lock as held by another install.
#
#     install-deps_test.sh lock-wait | bad-wait | bad-name | interrupt
set -euo pipefail
SCRIPT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/install-deps.sh"
W="$(mktemp -d)"
trap 'rm -rf "$W"' EXIT
mkdir -p "$W/bin"

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# ---- The fake package manager. Its state is in $W/state, found from the fakes' own folder:
# sudo clears the environment.

# Packages named in state/missing are not installed; every other one is. The script asks for
# each of its packages twice: shell built-ins only, to keep a run short.
cat >"$W/bin/dpkg" <<'EOF'
#!/bin/sh
[ "$1" = -s ] || { echo "fake dpkg: only -s" >&2; exit 2; }
while read -r name; do
  if [ "$name" = "$2" ]; then
    echo "dpkg-query: package '$2' is not installed and no information is available" >&2
    exit 1
  fi
done <"${0%/*}/../state/missing"
printf 'Package: %s\nStatus: install ok installed\n' "$2"
EOF

# A user who is not root, as most are.
cat >"$W/bin/id" <<'EOF'
#!/bin/sh
if [ "${1:-}" = -u ]; then echo 1000; else exec /usr/bin/id "$@"; fi
EOF

# sudo's default policy: a fresh environment that keeps the locale, the terminal and the paths.
cat >"$W/bin/sudo" <<'EOF'
#!/usr/bin/env bash
keep=(PATH="$PATH" HOME="$HOME")
for v in LANG LANGUAGE LC_ALL LC_MESSAGES TERM; do
  if [ -n "${!v+set}" ]; then keep+=("$v=${!v}"); fi
done
exec env -i "${keep[@]}" "$@"
EOF

# The script asks the lock files who holds them through Perl; here no process holds them, so a
# held lock shows only in apt's own reply, in apt's own words.
cat >"$W/bin/perl" <<'EOF'
#!/bin/sh
exit 1
EOF

# Logs each call (the step, the frontend it was given) to state/calls. The step's lock is held
# for as many calls as state/held-STEP says ("always": for ever).
cat >"$W/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
state="$(dirname "$0")/../state"
step=install lock=/var/lib/dpkg/lock-frontend
for a; do
  if [ "$a" = update ]; then step=update lock=/var/lib/apt/lists/lock; fi
done
echo "$step frontend=${DEBIAN_FRONTEND:-unset} $*" >>"$state/calls"
# gettext's choice: LC_ALL, then LC_MESSAGES, then LANG; LANGUAGE counts outside the C locale.
locale=${LC_ALL:-${LC_MESSAGES:-${LANG:-C}}}
case $locale in
  C | C.* | POSIX) language=en ;;
  *) language=${LANGUAGE:-$locale}; language=${language:0:2} ;;
esac
held=$(cat "$state/held-$step" 2>/dev/null || echo 0)
if [ "$held" != 0 ]; then
  [ "$held" = always ] || echo $((held - 1)) >"$state/held-$step"
  case $language in
    de) echo "E: Sperre $lock konnte nicht erlangt werden. Sie wird von Prozess 4242 (unattended-upgr) gehalten." ;;
    fr) echo "E: Impossible d'obtenir le verrou $lock. Il est tenu par le processus 4242 (unattended-upgr)" ;;
    *) echo "E: Could not get lock $lock. It is held by process 4242 (unattended-upgr)" ;;
  esac >&2
  exit 100
fi
EOF
chmod +x "$W/bin/"*

# Runs the script with a fresh state (ninja-build, espeak-ng and clang-14 missing) in a clean
# environment holding only the given assignments, with the packages in ARGS as its arguments; its
# output goes to $W/out and $W/err, its status to rc. HELD_UPDATE and HELD_INSTALL set the fake
# locks.
rc=0
ARGS=()
run() {
  rm -rf "$W/state" "$W/tmp"
  mkdir -p "$W/state" "$W/tmp"
  printf '%s\n' ninja-build espeak-ng clang-14 >"$W/state/missing"
  echo "${HELD_UPDATE:-0}" >"$W/state/held-update"
  echo "${HELD_INSTALL:-0}" >"$W/state/held-install"
  : >"$W/state/calls"
  rc=0
  env -i PATH="$W/bin:$PATH" HOME="$W" TMPDIR="$W/tmp" "$@" \
    bash "$SCRIPT" "${ARGS[@]}" >"$W/out" 2>"$W/err" || rc=$?
}

calls() {
  grep -c "^$1 " "$W/state/calls" || true
}

show() {
  echo "--- stdout:" >&2
  cat "$W/out" >&2
  echo "--- stderr:" >&2
  cat "$W/err" >&2
  echo "--- apt-get calls:" >&2
  cat "$W/state/calls" >&2
}

# Another install holds each step's lock for the step's first try: the script waits and goes
# on in every language apt may speak, and apt runs without asking questions though sudo clears
# the environment. Packages named as arguments (the fuzzer's) are installed in the same step,
# the missing ones only.
lock_wait() {
  local locale
  ARGS=(clang-14 cmake)
  local -a locales=("" "LANG=de_DE.UTF-8 LANGUAGE=de_DE:de" "LC_ALL=fr_FR.UTF-8"
    "LANG=en_US.UTF-8 LC_MESSAGES=de_AT.UTF-8")
  for locale in "${locales[@]}"; do
    # shellcheck disable=SC2086 # the assignments split at their blanks
    HELD_UPDATE=1 HELD_INSTALL=1 run $locale
    if [ "$rc" -ne 0 ] || [ "$(calls update)" -ne 2 ] || [ "$(calls install)" -ne 2 ]; then
      fail "[${locale:-no locale}] a held lock: exit $rc, expected 0 after waiting (update and install tried twice each)"
      show
    elif grep -qv ' frontend=noninteractive ' "$W/state/calls"; then
      fail "[${locale:-no locale}] apt-get ran without DEBIAN_FRONTEND=noninteractive"
      show
    elif ! grep -q '^install .*ninja-build espeak-ng clang-14$' "$W/state/calls"; then
      fail "[${locale:-no locale}] the missing packages were not installed"
      show
    elif [ -n "$(ls -A "$W/tmp")" ]; then
      fail "[${locale:-no locale}] left in the temporary folder: $(ls -A "$W/tmp" | tr '\n' ' ')"
    fi
  done
  ARGS=()

  # A lock that stays taken: the script gives up when the wait is over and names the lock.
  HELD_UPDATE=always run LANG=de_DE.UTF-8 ZT_PACKAGE_LOCK_WAIT=1
  if [ "$rc" -ne 1 ] ||
    ! grep -q '^Gave up 1 s after the install began: .* /var/lib/apt/lists/lock\.$' "$W/err"; then
    fail "a lock held past the wait: exit $rc, expected 1 and a line naming the lock"
    show
  fi
}

# A wait that is not a whole number of seconds is refused with one line naming the variable,
# before apt runs; leading zeros are no octal number; nothing in the value is run (PACKAGES is an
# array of the script).
bad_wait() {
  local value
  for value in 10m 1.5 -3 ' 7' 'PACKAGES[$(touch $HOME/ran)]'; do
    run ZT_PACKAGE_LOCK_WAIT="$value"
    if [ "$rc" -ne 1 ] || [ "$(wc -l <"$W/err")" -ne 1 ] ||
      ! grep -qF "ZT_PACKAGE_LOCK_WAIT=$value" "$W/err" || [ -s "$W/state/calls" ] || [ -e "$W/ran" ]; then
      fail "ZT_PACKAGE_LOCK_WAIT='$value': exit $rc, expected 1 with one line naming it and no apt-get run"
      show
    fi
    rm -f "$W/ran"
  done
  for value in 0 08; do
    run ZT_PACKAGE_LOCK_WAIT="$value"
    if [ "$rc" -ne 0 ] || [ "$(calls install)" -ne 1 ]; then
      fail "ZT_PACKAGE_LOCK_WAIT='$value': exit $rc, expected the install to run"
      show
    fi
  done
}

# A name given as an argument that apt would read as an option, a pattern or more than one name
# is refused with one line naming it, before dpkg or apt runs; the rest of the names are not
# installed either. Names of Debian's own form (a '+', a '.', a '-' inside) go through.
bad_name() {
  local name
  for name in -o 'a;b' --reinstall 'clang*' Clang '' x 'a b' 'a/b'; do
    ARGS=(clang-14 "$name")
    run
    if [ "$rc" -ne 1 ] || [ "$(wc -l <"$W/err")" -ne 1 ] ||
      ! grep -qF "'$name' is not a package name." "$W/err" || [ -s "$W/state/calls" ]; then
      fail "the package name '$name': exit $rc, expected 1 with one line naming it and no apt-get run"
      show
    fi
  done
  ARGS=(g++ libc6.1 clang-14)
  run
  if [ "$rc" -ne 0 ] || ! grep -q '^install .*ninja-build espeak-ng clang-14$' "$W/state/calls"; then
    fail "the package names ${ARGS[*]}: exit $rc, expected the missing ones installed"
    show
  fi
  ARGS=()
}

# Ctrl+C (SIGINT to the whole process group) or a SIGTERM to the script alone, while it waits for
# a lock: the script ends by that signal and leaves no temporary file behind.
interrupt() {
  local signal target pid i
  for signal in INT TERM; do
    rm -rf "$W/state" "$W/tmp"
    mkdir -p "$W/state" "$W/tmp"
    printf '%s\n' ninja-build >"$W/state/missing"
    echo always >"$W/state/held-update"
    : >"$W/state/calls"
    # Job control puts the run in a process group of its own, where SIGINT is not ignored.
    set -m
    env -i PATH="$W/bin:$PATH" HOME="$W" TMPDIR="$W/tmp" ZT_PACKAGE_LOCK_WAIT=60 \
      bash "$SCRIPT" >"$W/out" 2>"$W/err" &
    pid=$!
    set +m
    for ((i = 0; i < 600; ++i)); do
      [ "$(calls update)" -ge 2 ] && break
      sleep 0.1
    done
    if [ "$(calls update)" -lt 2 ]; then
      fail "SIG$signal: the script never came to wait for the lock"
    fi
    if [ "$signal" = INT ]; then target=-$pid; else target=$pid; fi
    kill -s "$signal" -- "$target"
    rc=0
    wait "$pid" || rc=$?
    local expected=$((128 + $(kill -l "$signal")))
    if [ "$rc" -ne "$expected" ] || [ -n "$(ls -A "$W/tmp")" ]; then
      fail "SIG$signal while waiting: exit $rc (expected $expected), left in the temporary folder: $(ls -A "$W/tmp" | tr '\n' ' ')"
      show
    fi
  done
}

case "${1:-}" in
  lock-wait) lock_wait ;;
  bad-wait) bad_wait ;;
  bad-name) bad_name ;;
  interrupt) interrupt ;;
  *)
    echo "usage: $0 lock-wait|bad-wait|bad-name|interrupt" >&2
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] || exit 1
echo "passed"
