#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Velmora di parole developers
# Cue latency of the real game window against a private sound server: 100 wrong keys, from each
# key event to the first sample of its ping at the server's monitor. Prints the figures and the
# machine's load. --dopo-riposo: keys 3 s apart, each finding the cues' output closed for idleness.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON >/dev/null
cmake --build build-bench --target misura_latenza
source scripts/ambiente-test.sh
QT_QPA_PLATFORM=xcb build-bench/bench/misura_latenza "$@"
uptime
