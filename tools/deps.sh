#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
# Quick when everything is already there; runs apt-get update only when
# something is missing.
set -euo pipefail
pkgs=(g++ cmake ninja-build ccache pkg-config locales
      qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
      libsqlite3-dev libsodium-dev libjpeg62-turbo-dev libcurl4-openssl-dev pxlib-dev
      fonts-liberation2 libgtest-dev libgmock-dev libbenchmark-dev
      zbar-tools zint poppler-utils python3 python3-pyftpdlib python3-num2words libxml2-utils
      xvfb xauth clang xdotool openbox x11-utils libxtst-dev bindfs)
# One query for every package (one query each takes seconds on a busy machine);
# it fails when one of them is unknown, and says which are there all the same.
installed=" $( (dpkg-query -W -f='${Package}:${Status}\n' "${pkgs[@]}" 2>/dev/null || true) |
              sed -n 's/:install ok installed$//p' | tr '\n' ' ')"
missing=()
for p in "${pkgs[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" != 0 ]; then sudo=sudo; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
