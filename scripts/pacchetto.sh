#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Velmora di parole developers
# Builds the Debian package of Velmora di parole from a release build, build-release/velmora_*.deb,
# and checks it with lintian: it fails on any error or warning, or on a note about hardening.
# Arguments go to cmake, e.g. -DVELMORA_MANUTENTORE="Name <address>" (kept for later runs).
# Install the package on each PC with: sudo apt install ./velmora_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# The version being built must be above the last release the changelog records, or apt would not
# install it over that release.
versioni=$(dpkg-parsechangelog -l docs/pacchetto/changelog --format rfc822 --all |
           sed -n 's/^Version: //p')
nuova=$(sed -n 1p <<<"$versioni")
ultima=$(sed -n 2p <<<"$versioni")
if [ "$nuova" != "$(head -n 1 VERSION)" ]; then
  echo "VERSION says $(head -n 1 VERSION), the changelog's first entry $nuova" >&2
  exit 1
fi
if [ -n "$ultima" ] && ! dpkg --compare-versions "$nuova" gt "$ultima"; then
  echo "version $nuova is not above the last release, $ultima" >&2
  exit 1
fi

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr "$@" >/dev/null
cmake --build build-release
# lintian's note on fortified functions is overridden (it finds no call it could check): that
# holds only while every file of the programs is compiled with _FORTIFY_SOURCE.
if ninja -C build-release -t commands velmora velmora-registro | grep -E -- ' -c [^ ]+\.cpp' |
   grep -q -v -- '-D_FORTIFY_SOURCE=2'; then
  echo "some files of the programs are compiled without -D_FORTIFY_SOURCE=2" >&2
  exit 1
fi
rm -f build-release/velmora_*.deb
(cd build-release && cpack -G DEB >/dev/null)
deb=$(ls "$PWD"/build-release/velmora_*.deb)
lintian --pedantic --display-info --fail-on none "$deb" | tee build-release/lintian.txt
if grep -q -E '^(E|W): | hardening-' build-release/lintian.txt; then
  echo "lintian: the package has errors, warnings or hardening notes (above)" >&2
  exit 1
fi
echo "$deb"
