#!/usr/bin/env bash
# Starts a program under the running X server and says what it showed, for the
# install test:   fenster.sh <program>
#   "<title>|<window class>" of its main window once that is up and no message came,
#   "Meldung" when it showed a message box instead, "nichts" after a minute without either.
programm=$1
QT_QPA_PLATFORM=xcb "$programm" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT

fenster() { xwininfo -root -children | grep -F '("velmora" "velmora")'; }
meldung() { fenster | grep -vF '"Velmora 2.0":' | grep -q .; }
# The main window counts once it has its real size, not the 1×1 of a window not shown.
hauptfenster() { fenster | grep -F '"Velmora 2.0":' | grep -qE '\)  [0-9]{3,}x[0-9]{3,}\+'; }

for _ in $(seq 240); do
    if meldung; then echo Meldung; exit 0; fi
    if hauptfenster; then
        sleep 1 # a message raised right after the window appears still counts
        if meldung; then echo Meldung; exit 0; fi
        fenster | grep -F '"Velmora 2.0":' | sed -E 's/.*"(Velmora 2.0)": \("[^"]*" "([^"]*)"\).*/\1|\2/'
        exit 0
    fi
    sleep 0.25
done
echo nichts
