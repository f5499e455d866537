#!/usr/bin/env bash
# Installs what is missing, builds Release and runs the client on the demo content.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh release
exec build/release/app/vorlin/vorlin "$@"
