#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Velmora di parole developers
# Builds in release mode and measures the real program on a private virtual display; writes
# bench/REPORT.md (or the file given). --breve makes a short run that only checks it still works.
# --confronto REF then measures the fall of REF's code and of this tree alternately and adds the
# comparison to the report (REF is built in build-confronto with this tree's benchmark driver);
# --coppie N sets the number of runs of each build, --solo-confronto skips the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
rapporto="$PWD/bench/REPORT.md"
breve=()
riferimento=""
coppie=3
soloConfronto=0
primaRegistro=()
while [ $# -gt 0 ]; do
  case "$1" in
    --breve) breve=(--breve) ;;
    --confronto) riferimento="$2"; shift ;;
    --coppie) coppie="$2"; shift ;;
    --solo-confronto) soloConfronto=1 ;;
    *) rapporto="$1" ;;
  esac
  shift
done
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON >/dev/null
cmake --build build-bench --target velmora velmora_banco velmora-registro velmora_banco_registro \
  velmora_banco_errori
if [ -n "$riferimento" ]; then
  sorgente="$PWD/build-confronto/sorgente"
  rm -rf "$sorgente"
  mkdir -p "$sorgente"
  git archive "$riferimento" | tar -x -C "$sorgente"
  # The same measuring code for both builds.
  rm -rf "$sorgente/bench"
  cp -r bench "$sorgente/bench"
  cmake -S "$sorgente" -B build-confronto/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON >/dev/null
  cmake --build build-confronto/build --target velmora_banco velmora-registro velmora_banco_registro
  # The register of REF, measured in turns with this tree's.
  primaRegistro=(--prima build-confronto/build/bench/velmora_banco_registro build-confronto/build/bin/velmora-registro)
fi
source scripts/ambiente-test.sh
uptime
if [ "$soloConfronto" = 0 ]; then
  build-bench/bench/velmora_banco rapporto build-bench/bin/velmora "$rapporto" "${breve[@]}"
  build-bench/bench/velmora_banco_registro build-bench/bin/velmora-registro "${breve[@]}" build-bench/bin/velmora \
    "${primaRegistro[@]}" >>"$rapporto"
  build-bench/bench/velmora_banco_errori "${breve[@]}" >>"$rapporto"
fi
if [ -n "$riferimento" ]; then
  secondi=60
  [ ${#breve[@]} -gt 0 ] && secondi=12 && coppie=1
  build-bench/bench/velmora_banco confronto build-confronto/build/bench/velmora_banco \
    build-bench/bench/velmora_banco "$rapporto" "$coppie" "$secondi"
fi
uptime
cat "$rapporto"
