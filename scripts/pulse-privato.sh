#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Velmora di parole developers
# Starts a private PulseAudio with one null sink in $XDG_RUNTIME_DIR, which must be a private
# folder, and waits until it answers. Stop it with `pulseaudio -k` in the same environment.
set -u
pulseaudio -D -n --exit-idle-time=-1 --enable-memfd=no --disallow-exit=no \
  --log-target="file:$XDG_RUNTIME_DIR/pulse.log" \
  --load="module-native-protocol-unix auth-anonymous=1" \
  --load="module-null-sink sink_name=test_sink norewinds=1 rate=48000 sink_properties=device.description=TestSink" \
  || exit 1
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && exit 0; sleep 0.1; done
exit 1
