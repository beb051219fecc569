#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Velmora di parole developers
# Sourced by the test and benchmark scripts: a private PulseAudio with one null sink and a private
# Xvfb display, both stopped when the shell exits. Never touches a desktop's own sound or display.
VELMORA_RUNTIME=$(mktemp -d /tmp/velmora-test.XXXXXX)
chmod 700 "$VELMORA_RUNTIME"
export XDG_RUNTIME_DIR="$VELMORA_RUNTIME"
export PULSE_SERVER="unix:$VELMORA_RUNTIME/pulse/native"
unset PULSE_COOKIE
bash "$(dirname "${BASH_SOURCE[0]}")/pulse-privato.sh" \
  || echo "warning: PulseAudio did not start; sound tests will fail" >&2
# percorso.txt is looked up in the user's and the lab's configuration folders too: keep the
# tests' own, empty, so nothing of this machine's leaks in or out.
export XDG_CONFIG_HOME="$VELMORA_RUNTIME/config"
export XDG_CONFIG_DIRS="$VELMORA_RUNTIME/xdg"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"

# Xvfb picks a free display number itself and writes it to the pipe: several test runs may start
# on one machine at once, and a number found free by looking can be taken before Xvfb claims it.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$VELMORA_RUNTIME/xvfb.log" 2>&1 &
export VELMORA_XVFB_PID=$!
read -r -t 20 VELMORA_DISPLAY <&3 || { echo "Xvfb did not start" >&2; cat "$VELMORA_RUNTIME/xvfb.log" >&2; }
exec 3<&-
export DISPLAY=":$VELMORA_DISPLAY"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

velmora_ferma_ambiente() {
  pulseaudio -k >/dev/null 2>&1 || true
  kill "$VELMORA_XVFB_PID" >/dev/null 2>&1 || true
  wait "$VELMORA_XVFB_PID" 2>/dev/null || true
  rm -rf "$VELMORA_RUNTIME"
}
trap velmora_ferma_ambiente EXIT
