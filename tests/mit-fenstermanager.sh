#!/bin/sh
# Runs one test program on an X server of its own with the openbox window manager:
# window frames and the titles the desktop shows exist only there. Nothing of the
# user's own desktop is touched.
set -u
fehlt=""
for p in xvfb-run Xvfb xauth openbox xprop; do
    command -v "$p" >/dev/null 2>&1 || fehlt="$fehlt $p"
done
if [ -n "$fehlt" ]; then
    echo "SKIPPED, NOT TESTED: missing$fehlt; install xvfb xauth openbox x11-utils (scripts/test.sh does)" >&2
    # In CI the set-up should have installed them: that is a failure, not a skip.
    [ -n "${CI:-}" ] && exit 1
    exit 77
fi
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" sh -c '
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    # Wait until openbox has taken over the screen.
    i=0
    while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        i=$((i + 1))
        if [ $i -gt 100 ]; then echo "openbox did not start" >&2; kill $wm; exit 1; fi
        sleep 0.1
    done
    "$@"
    rc=$?
    kill $wm 2>/dev/null
    wait $wm 2>/dev/null
    exit $rc
' sh "$@"
