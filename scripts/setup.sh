#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Velmora di parole developers
# Installs what building, running and testing need on Debian 12. Idempotent.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config clang-format
      qt6-base-dev libqt6opengl6-dev qt6-charts-dev libxlsxwriter-dev
      libfluidsynth-dev libasound2-dev libpulse-dev libasound2-plugins libsdl2-dev
      timgm6mb-soundfont fonts-liberation fonts-dejavu-core
      qt6-translations-l10n qt6-svg-dev
      dpkg-dev file appstream desktop-file-utils lintian man-db git
      libxcb1-dev pulseaudio pulseaudio-utils xvfb xauth x11-utils xdotool imagemagick sox
      openbox weston qt6-wayland x11-xserver-utils
      libminizip-dev poppler-utils acl)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -o DPkg::Lock::Timeout=600
  $SUDO apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
