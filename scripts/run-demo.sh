#!/usr/bin/env bash
# Installs what is missing, builds Release, starts the local dev server on free loopback ports and runs the
# client's whole start-up against it from a fresh persistent folder, then stops the server. Arguments go to
# `vorlin run` (default: --realtime, so the screen moves at the pace a player would see).
#
# Left behind for a look: build/release/demo/persistent (log file in Log/, extracted and updated packages,
# preferences) and build/release/demo/settings.json (the settings the client ran with).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh release

build=build/release
demo="$build/demo"
persistent="$demo/persistent"
settings="$demo/settings.json"
rm -rf "$persistent" "$settings"
mkdir -p "$demo"

"$build/app/vorlin-devserver/vorlin-devserver" --data "$build/app/vorlin/data" \
  --content "$build/app/vorlin-devserver/content" --settings-out "$settings" &
server=$!
stop_server() {
  if kill -0 "$server" 2>/dev/null; then
    kill -TERM "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
}
trap stop_server EXIT INT TERM

# The server writes the client's settings once every port listens.
for _ in $(seq 1 100); do
  [[ -s "$settings" ]] && break
  kill -0 "$server" 2>/dev/null || { echo "run-demo: the dev server did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -s "$settings" ]] || { echo "run-demo: the dev server wrote no settings" >&2; exit 1; }

(($# > 0)) || set -- --realtime
status=0
"$build/app/vorlin/vorlin" run --data "$build/app/vorlin/data" --persistent "$persistent" \
  --settings "$settings" "$@" || status=$?
stop_server
trap - EXIT INT TERM

echo
echo "run-demo: vorlin exited with status $status"
echo "run-demo: persistent folder $persistent"
for log in "$persistent"/Log/Runtime-*.log; do
  [[ -e "$log" ]] && echo "run-demo: log file $log ($(wc -l <"$log") lines)"
done
exit "$status"
