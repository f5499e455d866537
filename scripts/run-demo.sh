#!/usr/bin/env bash
# Installs what is missing, builds Release, starts the local dev server on free loopback ports and runs the
# client's whole start-up against it from a fresh persistent folder, then stops the server. Arguments go to
# `vorlin run` (default: --realtime, so the screen moves at the pace a player would see).
#
# Left behind for a look: build/release/demo/persistent (log file in Log/, extracted and updated packages,
# preferences) and build/release/demo/settings.json (the settings the client ran with).
set -euo pipefail

usage() {
  cat <<'EOF'
usage: scripts/run-demo.sh [--frames N | --seconds S] [--realtime] [--seed N]
       scripts/run-demo.sh --help

Builds Release, starts the dev server on free loopback ports and runs `vorlin run` against it from a
fresh persistent folder (build/release/demo/persistent), then stops the server. The arguments go to
`vorlin run` (default: --realtime); --data, --persistent and --settings are the script's own.
  --frames N    stop after N frames        --seconds S  stop after S seconds
  --realtime    frames at the pace a player would see
  --seed N      seed of the shared random generator
Exit status: that of vorlin (0 when the demo quit by itself), 2 for bad arguments.
EOF
}

bad_argument() {
  echo "run-demo: $1 (see scripts/run-demo.sh --help)" >&2
  exit 2
}

# Arguments are checked before anything is built or the previous demo folder is cleared.
for arg in "$@"; do
  case "$arg" in --help | -h) usage; exit 0 ;; esac
done
limits=0
for ((i = 1; i <= $#; i++)); do
  arg=${!i}
  next_index=$((i + 1))
  value=${!next_index-}
  case "$arg" in
    --realtime) ;;
    --frames)
      [[ $value =~ ^[0-9]+$ && $value =~ [1-9] ]] || bad_argument "--frames needs a whole number above 0"
      limits=$((limits + 1)); i=$next_index ;;
    --seconds)
      [[ $value =~ ^[0-9]*\.?[0-9]+$ && $value =~ [1-9] ]] || bad_argument "--seconds needs a number above 0"
      limits=$((limits + 1)); i=$next_index ;;
    --seed)
      [[ $value =~ ^-?[0-9]+$ ]] || bad_argument "--seed needs a whole number"
      i=$next_index ;;
    --data | --persistent | --settings) bad_argument "$arg is chosen by the script" ;;
    *) bad_argument "unknown argument $arg" ;;
  esac
done
((limits <= 1)) || bad_argument "--frames and --seconds exclude each other"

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
