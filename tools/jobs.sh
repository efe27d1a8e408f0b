#!/usr/bin/env bash
# Prints how many jobs a build or a test run starts: every core but one, so a
# machine shared with others keeps a core for them (one job on a single core).
n=$(nproc)
echo $(( n > 1 ? n - 1 : 1 ))
