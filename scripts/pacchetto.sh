#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Velmora di parole developers
# Builds the Debian package of Velmora di parole from the release build: build-release/velmora_*.deb.
# Install it on each PC with: sudo apt install ./velmora_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build-release
(cd build-release && cpack -G DEB)
ls -1 "$PWD"/build-release/velmora_*.deb
