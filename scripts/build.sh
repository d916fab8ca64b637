#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [release|debug|asan] (default release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
case "$kind" in
  release) dir="$root/build"; flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  debug)   dir="$root/build-debug"; flags=(-DCMAKE_BUILD_TYPE=Debug) ;;
  # -O1 with line tables: sanitizer reports keep file and line, and the build stays quick on two cores.
  asan)    dir="$root/build-asan"; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTR_SANITIZE=ON
                                          "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG") ;;
  *) echo "build: unknown kind '$kind' (release, debug, asan)" >&2; exit 2 ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
