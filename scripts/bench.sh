#!/usr/bin/env bash
# Installs what is missing, builds in release mode and prints the benchmark figures. Needs 2 GiB of disk.
source "$(dirname "$0")/common.sh"

build benchmarks
start_wine
wine "$BIN_DIR/benchmarks.exe"
