#!/bin/sh
# compiler-launcher.sh CCACHE COMPILER ARGS...
# Runs a compile through the compiler cache, except the compile of a precompiled header: a cached
# one can come from another checkout, whose header paths it keeps (its headers are then read
# twice, "redefinition"), or from an older state of a header it holds. Each build makes its own;
# the objects built on it are still cached, keyed by its contents.
ccache=$1
shift
for arg in "$@"; do
  case "$arg" in
    *.gch) exec "$@" ;;
  esac
done
exec "$ccache" "$@"
