#!/usr/bin/env bash
# Installs what is missing, builds the two programs and starts TramelquinAdvanced.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/build.sh TramelquinAdvanced Ostrevan
exec build/app/TramelquinAdvanced "$@"
