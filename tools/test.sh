#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/build.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(tools/jobs.sh)
rc=0
ctest --test-dir build -j "$jobs" --output-on-failure || rc=$?

# libFuzzer targets need clang; a short bounded run of each.
if command -v clang++ >/dev/null 2>&1 && [ -n "$(ls -d */fuzz */*/fuzz 2>/dev/null)" ]; then
  gen=()
  [ -f build-fuzz/CMakeCache.txt ] || gen=(-G Ninja)
  CC=clang CXX=clang++ cmake -S . -B build-fuzz "${gen[@]}" -DTQ_FUZZ_ONLY=ON \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build-fuzz -j "$jobs"
  ctest --test-dir build-fuzz -j "$jobs" --output-on-failure || rc=$?
fi
exit $rc
