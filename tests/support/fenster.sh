#!/usr/bin/env bash
# Starts a program on a virtual X server of its own and says what it showed, for the
# install test:   fenster.sh <program>
#   "<title>|<window class>" of its main window once that is up and no message came,
#   "Meldung" when it showed a message box instead, "nichts" when neither came within
#   two minutes or the program ended (followed by what the program wrote and the
#   windows there were, for the test's log).
#
# Only a state that nothing else looks like decides. Between creating a window and
# naming it, Qt leaves it for a moment without a title or with the application's
# name, "velmora", which is also the title of the program's message boxes; on a busy
# machine that moment lasts long enough to be seen. So a message box is a window that
# is on the screen, of the program's class, titled "velmora" and of the dialog type,
# and the main window is the one on the screen with exactly the title "Velmora 2.0",
# of the normal type and at its real size.
programm=$1
protokoll=$(mktemp)
nummer=$(mktemp)
pid=""
trap 'beenden; rm -f "$protokoll" "$nummer"' EXIT

# The server picks a free display itself and names it once it is ready, so that
# servers started at the same moment by other tests do not pick the same one.
server_starten() {
    : >"$nummer"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$nummer" 2>/dev/null &
    xpid=$!
    for _ in $(seq 120); do
        [ -s "$nummer" ] && break
        sleep 0.25
    done
    [ -s "$nummer" ] || return 1
    export DISPLAY=:$(head -n1 "$nummer")
}
# The program first, and its X server once it has gone: on SIGTERM the program writes a
# last snapshot and ends by itself, and a server that vanished meanwhile would make Qt abort.
beenden() {
    [ -n "$pid" ] && kill $pid 2>/dev/null && wait $pid 2>/dev/null
    kill $xpid 2>/dev/null
    wait 2>/dev/null
    pid="" xpid=""
}

# The ids of the program's top-level windows with exactly this title. A window
# without a title yet shows as "(has no name)" and matches no title.
fenster_mit_titel() {
    xwininfo -root -children 2>/dev/null | grep -F "\"$1\": (\"velmora\" \"velmora\")" | awk '{print $1}'
}
auf_dem_schirm() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# The window's type as the program set it: the first entry is the one that counts.
art() { xprop -id "$1" -notype _NET_WM_WINDOW_TYPE 2>/dev/null | sed -nE 's/^_NET_WM_WINDOW_TYPE = ([A-Z_]+).*/\1/p'; }

meldung() {
    local id
    for id in $(fenster_mit_titel velmora); do
        auf_dem_schirm "$id" && [ "$(art "$id")" = _NET_WM_WINDOW_TYPE_DIALOG ] && return 0
    done
    return 1
}

# The main window on the screen at its real size, not the 1×1 of a window not shown.
hauptfenster() {
    local id
    for id in $(fenster_mit_titel "Velmora 2.0"); do
        auf_dem_schirm "$id" && [ "$(art "$id")" = _NET_WM_WINDOW_TYPE_NORMAL ] &&
            xwininfo -id "$id" | grep -qE '^ +Width: [0-9]{3,}$' &&
            xwininfo -id "$id" | grep -qE '^ +Height: [0-9]{3,}$' && { echo "$id"; return 0; }
    done
    return 1
}

# The program hands the large sizes of its icon to the window after it has drawn it
# once, behind everything its start put into the queue: a message raised by the start
# has shown by then.
fertig() { xprop -id "$1" _NET_WM_ICON 2>/dev/null | grep -qF 'Icon (128 x 128)'; }

# Title and class as the window carries them, not as this script looked for them.
titel_und_klasse() {
    local name klasse
    name=$(xprop -id "$1" -notype _NET_WM_NAME | sed -nE 's/^_NET_WM_NAME = "(.*)"$/\1/p')
    klasse=$(xprop -id "$1" -notype WM_CLASS | sed -nE 's/^WM_CLASS = "[^"]*", "([^"]*)"$/\1/p')
    echo "$name|$klasse"
}

# A bound for a machine that is busy beyond reason; the answer comes from what the
# screen shows, as soon as it shows it.
beobachten() {
    local id
    SECONDS=0
    while [ $SECONDS -lt 120 ]; do
        if meldung; then echo Meldung; return 0; fi
        if id=$(hauptfenster) && fertig "$id"; then
            if meldung; then echo Meldung; return 0; fi
            titel_und_klasse "$id"
            return 0
        fi
        kill -0 $pid 2>/dev/null || return 1
        sleep 0.25
    done
    return 1
}

# A server without a lock file (-displayfd makes none) can lose its display to another
# one on the machine; a program that then cannot reach it says so and ends. That is
# the test's X server failing, not the program: it starts again on a fresh one.
for versuch in 1 2 3; do
    server_starten || { echo "Xvfb did not start"; exit 0; }
    QT_QPA_PLATFORM=xcb "$programm" >"$protokoll" 2>&1 &
    pid=$!
    beobachten && exit 0
    kill -0 $pid 2>/dev/null && break
    grep -q 'could not connect to display' "$protokoll" && [ $versuch -lt 3 ] || break
    beenden
done
echo nichts
kill -0 $pid 2>/dev/null || { wait $pid; echo "program ended with $?"; }
xwininfo -root -children
cat "$protokoll"
