#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Velmora di parole developers
# The results-file append of this tree against an earlier commit's, in one run on one machine:
# the two benchmark writers take turns on fresh folders whose files already hold 100 000 lines.
#   scripts/bench-scrittura.sh [commit (2834ca2)] [rounds (5)] [records a round (2000)]
set -euo pipefail
cd "$(dirname "$0")/.."
prima=${1:-2834ca2}
giri=${2:-5}
record=${3:-2000}
righe=100000
bash scripts/setup.sh
opzioni=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON)
cmake -S . -B build-bench "${opzioni[@]}" >/dev/null
cmake --build build-bench --target velmora_banco >/dev/null
sorgente=build-bench-prima/sorgente
if [ ! -d "$sorgente" ]; then
  git worktree add --detach "$sorgente" "$prima" >/dev/null 2>&1
else
  git -C "$sorgente" checkout --detach -q "$prima"
fi
cmake -S "$sorgente" -B build-bench-prima/build "${opzioni[@]}" >/dev/null
cmake --build build-bench-prima/build --target velmora_banco >/dev/null
declare -A banco=([prima]=build-bench-prima/build/bench/velmora_banco [dopo]=build-bench/bench/velmora_banco)

cartelle=$(mktemp -d)
trap 'rm -rf "$cartelle"' EXIT
echo "load before: $(uptime)"
for giro in $(seq "$giri"); do
  # Each round changes who goes first, so neither always finds a warmer cache.
  ordine=(prima dopo)
  [ $((giro % 2)) -eq 0 ] && ordine=(dopo prima)
  for chi in "${ordine[@]}"; do
    cartella="$cartelle/$chi-$giro"
    build-bench/bench/velmora_banco prepara "$cartella" "$righe"
    ms=$("${banco[$chi]}" scrivi "$cartella" "$record" | sed -n 's/^SCRIVI ms=\([0-9.]*\) falliti=0$/\1/p')
    for f in DatiLett.txt DatiLett.csv; do
      n=$(wc -l <"$cartella/r/$f")
      [ "$n" -eq $((righe + record)) ] || { echo "$chi: $f has $n lines" >&2; exit 1; }
    done
    echo "$chi $giro $(awk -v ms="$ms" -v n="$record" 'BEGIN { printf "%.1f", ms * 1000 / n }')"
    rm -rf "$cartella"
  done
done | tee "$cartelle/tempi"
echo "load after: $(uptime)"
for chi in prima dopo; do
  awk -v chi="$chi" '$1 == chi { print $3 }' "$cartelle/tempi" | sort -n |
    awk -v chi="$chi" '{ v[NR] = $1 } END { printf "%s (%s): median %.1f µs a record for both files, min %.1f, max %.1f, %d rounds\n", chi, chi == "prima" ? "'"$prima"'" : "this tree", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR], NR }'
done
