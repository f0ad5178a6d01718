#!/usr/bin/env bash
# Usage: build_with_pkg_config.sh COMPILER OUTPUT SOURCE...
# Builds a program as a host without CMake would: with the flags pkg-config gives for avrootview.
set -euo pipefail
compiler="$1"
output="$2"
shift 2
read -ra cflags <<<"$(pkg-config --cflags avrootview)"
read -ra libs <<<"$(pkg-config --libs avrootview)"
set -x
"$compiler" -Wall -Wextra -Werror "${cflags[@]}" "$@" "${libs[@]}" -o "$output"
