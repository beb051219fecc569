#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Velmora di parole developers
# Cue latency and wholeness of the real game window against a private sound server: 100 wrong
# keys, from each key event to the first sample of its ping at the server's monitor, the holes in
# every ping, then a burst of 60 keys a second and the largest step at its restarts. Prints the
# figures and the machine's load.
#   --dopo-riposo  keys 3 s apart, each finding the cues' output closed for idleness
#   --carico       both cores kept busy meanwhile, as on a school PC: this project compiled with
#                  three jobs in a scratch build, over and over, and two `yes`
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON >/dev/null
cmake --build build-bench --target misura_latenza
source scripts/ambiente-test.sh
carico=()
if [ "${1:-}" = --carico ]; then
  shift
  cmake -S . -B build-carico -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF >/dev/null
  # Each load in a session of its own, so that ending it by its id ends its compilers too.
  setsid bash -c 'while :; do ninja -C build-carico -t clean >/dev/null; cmake --build build-carico -j3 >/dev/null 2>&1; done' &
  carico+=($!)
  for _ in 1 2; do setsid bash -c 'exec yes >/dev/null' & carico+=($!); done
  sleep 5
  uptime
fi
stato=0
QT_QPA_PLATFORM=xcb build-bench/bench/misura_latenza "$@" || stato=$?
uptime
for pid in "${carico[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
exit $stato
