#!/bin/sh
# compiler-launcher.sh CCACHE COMPILER ARGS...
# Runs a compile through the compiler cache, except the compile of a precompiled header: a cached
# one can come from another checkout, whose header paths it keeps (its headers are then read
# twice, "redefinition"), or from an older state of a header it holds. Each build makes its own;
# the objects built on it are still cached, keyed by its contents.
# The header's compile is known by its output: GCC's is named *.gch, clang's *.pch. Only the
# output counts, since every compile that uses clang's header names the *.pch too (-include-pch).
ccache=$1
shift
prev=
for arg in "$@"; do
  if [ "$prev" = -o ]; then
    case "$arg" in
      *.gch | *.pch) exec "$@" ;;
    esac
  fi
  prev=$arg
done
exec "$ccache" "$@"
