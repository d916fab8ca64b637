#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [release|debug|asan|tsan] (default release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
case "$kind" in
  release) dir="$root/build"; flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  debug)   dir="$root/build-debug"; flags=(-DCMAKE_BUILD_TYPE=Debug) ;;
  # -O1 with line tables: sanitizer reports keep file and line, and the build stays quick on two cores.
  # The sanitizer builds are clang's, the Android toolchain's compiler: the one pass proves the tree
  # builds with it and builds the fuzz targets, which need clang's libFuzzer.
  asan)    dir="$root/build-asan"; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTR_SANITIZE=address
                                          "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
                                          -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16) ;;
  # Only the tests of the threaded code are built: they are all this build is for.
  tsan)    dir="$root/build-tsan"; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTR_SANITIZE=thread
                                          "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
                                          -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16) ;;
  *) echo "build: unknown kind '$kind' (release, debug, asan, tsan)" >&2; exit 2 ;;
esac
jobs=${TR_JOBS:-$(nproc 2>/dev/null || echo 2)}
# ccache, when present, makes rebuilds of several checkouts cheap; paths are made relative so they share.
if command -v ccache >/dev/null 2>&1; then
  flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
targets=()
[ "$kind" = tsan ] && targets=(--target test_threads)
cmake --build "$dir" -j "$jobs" "${targets[@]}"
