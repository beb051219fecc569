#!/usr/bin/env bash
# Builds in release mode and measures the real program on a private virtual display; writes
# bench/REPORT.md (or the file given). --breve makes a short run that only checks it still works.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON >/dev/null
cmake --build build-bench --target velmora velmora_banco velmora-registro velmora_banco_registro
source scripts/ambiente-test.sh
rapporto="$PWD/bench/REPORT.md"
breve=()
for a in "$@"; do
  case "$a" in
    --breve) breve=(--breve) ;;
    *) rapporto="$a" ;;
  esac
done
build-bench/bench/velmora_banco rapporto build-bench/bin/velmora "$rapporto" "${breve[@]}"
build-bench/bench/velmora_banco_registro build-bench/bin/velmora-registro "${breve[@]}" build-bench/bin/velmora >>"$rapporto"
cat "$rapporto"
