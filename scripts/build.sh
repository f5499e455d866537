#!/usr/bin/env bash
# build.sh release|test|bench|digest|clang [targets...]  — configures (once) and builds one configuration
# under build/. digest and clang are Release builds of the tests (g++ and clang++) in which the battle
# replays are checked against the digests the Debug build pins; targets limit what is built.
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-release}"
case "$kind" in
  release) dir=build/release; args=(-DCMAKE_BUILD_TYPE=Release -DVORLIN_TESTS=OFF -DVORLIN_BENCH=OFF) ;;
  test)    dir=build/test;    args=(-DCMAKE_BUILD_TYPE=Debug -DVORLIN_SANITIZE=ON -DVORLIN_TESTS=ON -DVORLIN_BENCH=OFF) ;;
  bench)   dir=build/bench;   args=(-DCMAKE_BUILD_TYPE=Release -DVORLIN_TESTS=OFF -DVORLIN_BENCH=ON) ;;
  digest)  dir=build/digest;  args=(-DCMAKE_BUILD_TYPE=Release -DVORLIN_TESTS=ON -DVORLIN_BENCH=OFF) ;;
  clang)   dir=build/clang;   args=(-DCMAKE_BUILD_TYPE=Release -DVORLIN_TESTS=ON -DVORLIN_BENCH=OFF
                                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "usage: build.sh release|test|bench|digest|clang [targets...]" >&2; exit 2 ;;
esac
if command -v ccache >/dev/null 2>&1; then
  launcher="$PWD/scripts/compile-launcher.sh"
  args+=("-DCMAKE_C_COMPILER_LAUNCHER=$launcher" "-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher")
fi
cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
shift || true
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" "${targets[@]}"
