#!/usr/bin/env bash
# Installs the Debian packages the client builds against, when any is missing.
# Run as root (CI and the dev machines are); a normal user runs it with sudo. Arguments name further
# packages a script needs beside these (the digest check's clang).
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  liblua5.4-dev nlohmann-json3-dev libzip-dev zlib1g-dev nettle-dev
  libbullet-dev libbox2d-dev librecast-dev libcurl4-openssl-dev libboost-dev
  libcpp-httplib-dev libglm-dev libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev libstb-dev
  "$@"
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
