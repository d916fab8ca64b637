#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [release|debug|asan] (default release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
case "$kind" in
  release) dir="$root/build"; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  debug)   dir="$root/build-debug"; flags=(-DCMAKE_BUILD_TYPE=Debug) ;;
  asan)    dir="$root/build-asan"; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTR_SANITIZE=ON) ;;
  *) echo "build: unknown kind '$kind' (release, debug, asan)" >&2; exit 2 ;;
esac
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
