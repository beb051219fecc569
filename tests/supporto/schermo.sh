#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Velmora di parole developers
# Runs a command on a private screen of its own, as a school's PC would have it:
#   schermo.sh [--dimensione WxH] [--xft-dpi D] [--openbox] [--pannello PIXELS] [--weston]
#              [--pannello-bin PATH] -- command [args...]
# --xft-dpi sets Xft.dpi as X11 desktops do for their scale; --openbox starts a window manager;
# --pannello adds a bottom panel that reserves its strip (needs --openbox and --pannello-bin);
# --weston runs the command as a Wayland client of Weston, shown in a window of the X screen.
# Everything started here is stopped, by its own process id, when the command ends.
set -u
dimensione=1024x768
xft=""
openbox=0
pannello=0
pannello_bin=""
weston=0
while [ $# -gt 0 ]; do
  case "$1" in
    --dimensione) dimensione=$2; shift 2 ;;
    --xft-dpi) xft=$2; shift 2 ;;
    --openbox) openbox=1; shift ;;
    --pannello) pannello=$2; shift 2 ;;
    --pannello-bin) pannello_bin=$2; shift 2 ;;
    --weston) weston=1; shift ;;
    --) shift; break ;;
    *) echo "schermo.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "schermo.sh: no command" >&2; exit 2; }

cartella=$(mktemp -d /tmp/velmora-schermo.XXXXXX)
chmod 700 "$cartella"
pids=()
ferma() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
  rm -rf "$cartella"
}
trap ferma EXIT

# Xvfb picks a free display number itself and writes it to the pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 "${dimensione}x24" -nolisten tcp -noreset >"$cartella/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 numero <&3 || { echo "schermo.sh: Xvfb did not start" >&2; cat "$cartella/xvfb.log" >&2; exit 1; }
exec 3<&-
export DISPLAY=":$numero"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

[ -n "$xft" ] && echo "Xft.dpi: $xft" | xrdb -merge

if [ "$openbox" = 1 ]; then
  openbox --sm-disable >"$cartella/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  if [ "$pannello" -gt 0 ]; then
    "$pannello_bin" "$pannello" &
    pids+=($!)
    for _ in $(seq 100); do
      xprop -root _NET_WORKAREA 2>/dev/null | grep -q ", $(( ${dimensione#*x} - pannello ))" && break
      sleep 0.1
    done
  fi
fi

if [ "$weston" = 1 ]; then
  export XDG_RUNTIME_DIR="$cartella"
  presa="wayland-velmora"
  # No on-screen keyboard: Weston's own would cover the windows, and a PC has a real one.
  printf '[input-method]\npath=\n' >"$cartella/weston.ini"
  weston --config="$cartella/weston.ini" --backend=x11-backend.so --socket="$presa" --width="${dimensione%x*}" \
    --height="${dimensione#*x}" --idle-time=0 --log="$cartella/weston.log" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -S "$cartella/$presa" ] && break; sleep 0.1; done
  [ -S "$cartella/$presa" ] || { echo "schermo.sh: Weston did not start" >&2; cat "$cartella/weston.log" >&2; exit 1; }
  export WAYLAND_DISPLAY="$presa" QT_QPA_PLATFORM=wayland
fi

"$@" &
comando=$!
pids+=($comando)
wait "$comando"
esito=$?
unset 'pids[-1]'
exit "$esito"
