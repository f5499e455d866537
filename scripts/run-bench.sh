#!/usr/bin/env bash
# Installs what is missing, builds Release with the benchmarks and runs each of them, then checks that the
# pinned battle replays come out the same in Release builds with g++ and clang++ (scripts/check-digests.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh bench
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
scripts/check-digests.sh
