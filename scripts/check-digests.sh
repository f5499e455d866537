#!/usr/bin/env bash
# Replays the pinned whole battles in Release builds: one with g++ -O2 and one with clang++. Each battle's
# digest is pinned by the Debug build the tests run in, so a pass here means the replay does not depend on
# the optimiser or the compiler. Exits non-zero when any digest differs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang
status=0
for kind in digest clang; do
  echo "== battle digests, $kind build"
  scripts/build.sh "$kind" battle_tests
  if ! (cd "build/$kind" && ctest --output-on-failure --timeout 300 -R '^BattleRunTest\.'); then
    echo "check-digests: the $kind build replays a battle differently" >&2
    status=1
  fi
done
exit $status
