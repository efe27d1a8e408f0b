#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
# Quick when everything is already there; runs apt-get update only when
# something is missing.
set -euo pipefail
pkgs=(g++ cmake ninja-build ccache pkg-config
      qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
      libsqlite3-dev libsodium-dev libjpeg62-turbo-dev libcurl4-openssl-dev pxlib-dev
      fonts-liberation2 libgtest-dev libgmock-dev libbenchmark-dev
      zbar-tools zint poppler-utils python3 python3-pyftpdlib python3-num2words libxml2-utils
      xvfb xauth clang)
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" != 0 ]; then sudo=sudo; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
