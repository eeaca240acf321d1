#!/usr/bin/env bash
# Starts a program on a virtual X server of its own and says what it showed, for the
# install test:   fenster.sh <program>
#   "<title>|<window class>" of its main window once that is up and no message came,
#   "Meldung" when it showed a message box instead, "nichts" after a minute without
#   either (followed by what the program wrote, for the test's log).
programm=$1
protokoll=$(mktemp)
nummer=$(mktemp)
pid=""
trap 'kill $pid $xpid 2>/dev/null; wait 2>/dev/null; rm -f "$protokoll" "$nummer"' EXIT

# The server picks a free display itself and names it once it is ready, so that
# tests and other programs starting servers at the same time cannot collide.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$nummer" 2>/dev/null &
xpid=$!
for _ in $(seq 120); do
    [ -s "$nummer" ] && break
    sleep 0.25
done
[ -s "$nummer" ] || { echo "Xvfb did not start"; exit 0; }
export DISPLAY=:$(head -n1 "$nummer")

QT_QPA_PLATFORM=xcb "$programm" >"$protokoll" 2>&1 &
pid=$!

fenster() { xwininfo -root -children | grep -F '("velmora" "velmora")'; }
meldung() { fenster | grep -vF '"Velmora 2.0":' | grep -q .; }
# The main window counts once it has its real size, not the 1×1 of a window not shown.
hauptfenster() { fenster | grep -F '"Velmora 2.0":' | grep -qE '\)  [0-9]{3,}x[0-9]{3,}\+'; }

# The program hands the large sizes of its icon to the window after it has drawn it
# once, behind everything its start put into the queue: a message raised by the start
# has shown by then.
fertig() {
    local id
    id=$(fenster | grep -F '"Velmora 2.0":' | grep -E '\)  [0-9]{3,}x[0-9]{3,}\+' | awk '{print $1}' | head -n1)
    [ -n "$id" ] && xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -qF 'Icon (128 x 128)'
}

for _ in $(seq 240); do
    if meldung; then echo Meldung; exit 0; fi
    if hauptfenster && fertig; then
        if meldung; then echo Meldung; exit 0; fi
        fenster | grep -F '"Velmora 2.0":' | sed -E 's/.*"(Velmora 2.0)": \("[^"]*" "([^"]*)"\).*/\1|\2/'
        exit 0
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.25
done
echo nichts
kill -0 $pid 2>/dev/null || { wait $pid; echo "program ended with $?"; }
xwininfo -root -children
cat "$protokoll"
