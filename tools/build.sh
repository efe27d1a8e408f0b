#!/usr/bin/env bash
# Configures and builds into ./build (Release with debug info): every target,
# or only the targets named on the command line. It leaves one core free
# (tools/jobs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# A configured folder is not configured again: ninja runs cmake itself when
# a CMakeLists.txt changed (a configure takes seconds on a busy machine).
if [ ! -f build/build.ninja ]; then
  gen=()
  [ -f build/CMakeCache.txt ] || gen=(-G Ninja)
  cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j "$(tools/jobs.sh)" "${targets[@]}"
