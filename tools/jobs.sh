#!/usr/bin/env bash
# Prints how many jobs a build or a test run starts: $TQ_JOBS when set, else
# every core but one, so a machine shared with others keeps a core for them
# (one job on a single core).
if [ -n "${TQ_JOBS:-}" ]; then echo "$TQ_JOBS"; exit 0; fi
n=$(nproc)
echo $(( n > 1 ? n - 1 : 1 ))
