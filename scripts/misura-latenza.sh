#!/usr/bin/env bash
# Cue latency of the real game window against a private sound server: 100 wrong keys, from each
# key event to the first sample of its ping at the server's monitor. Prints the figures and the
# machine's load. --dopo-riposo: keys 3 s apart, each finding the cues' output closed for idleness.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=ON >/dev/null
cmake --build build-release --target misura_latenza
source scripts/ambiente-test.sh
QT_QPA_PLATFORM=xcb build-release/tests/misura_latenza "$@"
uptime
