#!/bin/bash
# Runs the frontend demo under Xvfb, types real X key events into its window
# with xdotool, and checks the scan codes the window got and its screenshot.
# Exit 77 (skipped) only when Xvfb cannot start here.
set -u
demo=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "skipped: Xvfb or xdotool is not installed"
  exit 77
fi
# In a sanitizer build: the X and session-bus libraries SDL loads and unloads
# for itself keep a few blocks at exit that no frame of ours holds, so leak
# checking is left to the unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The server picks a free display itself and writes its number to us:
# choosing a number first races with other X tests starting at the same time.
exec 3< <(timeout 90 Xvfb -displayfd 1 -screen 0 800x600x24 -nolisten tcp -noreset 2>/dev/null)
xvfb_pid=$!
number=""
read -r -t 30 number <&3 || true
if [ -z "$number" ]; then
  kill $xvfb_pid 2>/dev/null
  echo "skipped: Xvfb cannot start here"
  exit 77
fi
trap 'kill $xvfb_pid 2>/dev/null' EXIT
export DISPLAY=":$number"

timeout 100 bash -c '
  demo=$1; work=$2
  "$demo" "$work/shot.png" >"$work/keys.log" 2>"$work/demo.err" &
  pid=$!
  # On a loaded machine the window can be slow to map, and a window that is
  # mapped does not always take the focus at the first request: poll for it
  # and ask for the focus until the server says the window has it, without
  # the waiting forms of xdotool, which can block for good.
  wid=""
  for try in $(seq 1 120); do
    if ! kill -0 $pid 2>/dev/null; then echo "the program ended early"; exit 1; fi
    wid=$(xdotool search --onlyvisible --name "^FrontendDemo$" 2>/dev/null | tail -n 1)
    if [ -n "$wid" ]; then
      xdotool windowfocus "$wid" 2>/dev/null
      sleep 0.2
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ] && break
    fi
    sleep 0.3
  done
  if [ -z "$wid" ]; then echo "the window did not appear"; kill $pid; exit 1; fi
  sleep 0.3
  # Keys typed before the window reads its keyboard may be lost; send them
  # again (the checks below look only for presence) until Escape ends it.
  for round in 1 2 3; do
    xdotool key --delay 60 a Left KP_Enter bracketleft Escape
    for wait in $(seq 1 50); do
      kill -0 $pid 2>/dev/null || break 2
      sleep 0.2
    done
    xdotool windowfocus "$wid" 2>/dev/null
  done
  wait $pid
' _ "$demo" "$work"
status=$?
echo "--- keys the window got"
cat "$work/keys.log"
if [ -s "$work/demo.err" ]; then echo "--- errors"; cat "$work/demo.err"; fi
if [ $status -ne 0 ]; then
  echo "FAIL: the run ended with status $status"
  exit 1
fi

fail=0
expect() {
  if ! grep -qx "$1" "$work/keys.log"; then
    echo "FAIL: missing \"$1\""
    fail=1
  fi
}
# A (set-1 0x1E), Left (E0 4B), keypad Enter (E0 1C), the key right of P
# (@ on the Japanese keyboard, 0x1A), Escape (0x01): down and up each.
expect "down 0x1e 0 0x41"
expect "up 0x1e 0 0x41"
expect "down 0x4b 1 0x25"
expect "up 0x4b 1 0x25"
expect "down 0x1c 1 0x0d"
expect "down 0x1a 0 0xc0"
expect "down 0x01 0 0x1b"
# Text input was on (the window has its input method open), and each key-down
# of A typed one character: the text SDL also reports for it is not typed again.
expect "text input 1"
downs=$(grep -cx "down 0x1e 0 0x41" "$work/keys.log")
chars=$(grep -cx "char 0x61" "$work/keys.log")
if [ "$downs" -ne "$chars" ]; then
  echo "FAIL: $downs key-downs of A typed $chars characters"
  fail=1
fi
if grep -q "^ime " "$work/keys.log"; then
  echo "FAIL: plain keys reached the window as input-method messages"
  fail=1
fi
if [ ! -s "$work/shot.png" ]; then
  echo "FAIL: no screenshot written"
  fail=1
fi
exit $fail
