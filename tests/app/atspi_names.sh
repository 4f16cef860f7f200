#!/usr/bin/env bash
# Starts the program under its own X server and session bus with Qt's AT-SPI bridge on, and
# reads its accessible tree as a screen reader would (atspi_names.py). Skips (77) only when a
# package it needs is not installed; scripts/deps.sh installs them all.
# Arguments: the program file, the folder of the shipped data files.
set -u
program=$1
data=$2
python=/usr/bin/python3
for need in /usr/bin/Xvfb /usr/bin/dbus-run-session /usr/libexec/at-spi-bus-launcher "$python"; do
  if [ ! -x "$need" ]; then
    echo "SKIP: $need is not installed (scripts/deps.sh installs xvfb, dbus, at-spi2-core, python3-pyatspi)"
    exit 77
  fi
done
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "SKIP: python3-pyatspi is not installed (scripts/deps.sh installs it)"
  exit 77
fi

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display number of its own, away from the low numbers that other servers on a shared
# machine take first: a free one is tried until a server starts on it and writes it down.
for _ in $(seq 10); do
  n=$((100 + RANDOM % 800))
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; kill -0 "$xvfb" 2>/dev/null || break; sleep 0.1; done
  [ -s "$work/display" ] && break
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; xvfb=
done
if [ ! -s "$work/display" ]; then
  echo "the X server did not start:"; cat "$work/xvfb.log"; exit 1
fi
display=:$(tr -d '\n' <"$work/display")

# A portable program directory of its own, with the shipped files.
mkdir "$work/prog" "$work/home"
cp "$program" "$work/prog/lexivorn"
cp "$data/KORMATEX.TXT" "$data/LEXIHELP.TXT" "$data/AUTHCRED.TXT" "$work/prog/"

export DISPLAY=$display HOME=$work/home XDG_RUNTIME_DIR=$work/home XDG_CONFIG_HOME=$work/home/.config
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
unset LEXIVORN_DATA_DIR
timeout -k 5 45 dbus-run-session -- bash -c '
  "$1" >"$2/program.log" 2>&1 &
  pid=$!
  "$3" "$4" LEXIVORN 15
  status=$?
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  exit $status
' check "$work/prog/lexivorn" "$work" "$python" "$(dirname "$0")/atspi_names.py"
status=$?
if [ "$status" -ne 0 ]; then
  echo "--- the program's output:"; cat "$work/program.log" 2>/dev/null
  echo "--- the X server's output ($display):"; cat "$work/xvfb.log" 2>/dev/null
fi
exit "$status"
