#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan and runs every test binary (child processes of two-process
# tests included) under them. Any sanitizer report fails its test. (The
# libFuzzer targets are sanitized builds of their own, run by tools/test.sh.)
# Every entry's time limit is four times the plain build's: the sanitized
# code runs several times slower.
# Extra arguments go to ctest (e.g. -R platform_ui_tests).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tools/deps.sh

san="-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=all"
gen=()
[ -f build-asan/CMakeCache.txt ] || gen=(-G Ninja)
# -g1 (line tables) instead of -g: stack traces with lines, a tenth of the disk.
cmake -S . -B build-asan "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DTQ_TEST_TIMEOUT_FACTOR=4 >/dev/null
jobs=$(tools/jobs.sh)
jobs=$(( jobs < 4 ? jobs : 4 ))
cmake --build build-asan -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:detect_odr_violation=2"
# No statistics of the suppressions used: a program's output that a test
# reads (a child's standard error included) is the program's alone.
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
rc=0
ctest --test-dir build-asan -j "$jobs" --output-on-failure "$@" || rc=$?

# What ran: test binaries and the test cases inside them.
log=build-asan/Testing/Temporary/LastTest.log
if [ -f "$log" ]; then
  binaries=$(grep -c '^[0-9]*/[0-9]* Test: ' "$log" || true)
  cases=$(grep -E '^\[==========\] [0-9]+ tests? from .* ran' "$log" | awk '{s += $2} END {print s + 0}')
  echo "Sanitizers: $binaries test binaries, $cases test cases"
fi

exit $rc
