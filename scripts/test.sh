#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests under Wine. Arguments go to CTest.
source "$(dirname "$0")/common.sh"

build
start_wine
ctest --preset release "$@"
# CTest hides the output of passing tests; show the counts that the fault tests report.
grep --text '^\[  FIGURE  \]' build/release/Testing/Temporary/LastTest.log || true
