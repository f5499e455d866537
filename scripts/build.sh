#!/usr/bin/env bash
# build.sh release|test|bench  — configures (once) and builds one configuration under build/.
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-release}"
case "$kind" in
  release) dir=build/release; args=(-DCMAKE_BUILD_TYPE=Release -DVORLIN_TESTS=OFF -DVORLIN_BENCH=OFF) ;;
  test)    dir=build/test;    args=(-DCMAKE_BUILD_TYPE=Debug -DVORLIN_SANITIZE=ON -DVORLIN_TESTS=ON -DVORLIN_BENCH=OFF) ;;
  bench)   dir=build/bench;   args=(-DCMAKE_BUILD_TYPE=Release -DVORLIN_TESTS=OFF -DVORLIN_BENCH=ON) ;;
  *) echo "usage: build.sh release|test|bench" >&2; exit 2 ;;
esac
if command -v ccache >/dev/null 2>&1; then
  # The bind files compile against a precompiled Bind.h; ccache caches such compiles only when told to
  # leave the header's macros and time stamps to it.
  launcher="env;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache"
  args+=("-DCMAKE_C_COMPILER_LAUNCHER=$launcher" "-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher")
fi
cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir"
