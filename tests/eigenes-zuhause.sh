#!/bin/sh
# Runs one test program with a home of its own: HOME and the XDG folders point into
# a fresh temporary folder that is removed afterwards, so whatever the program or Qt
# keeps there (the file dialog's history, snapshots, caches) never reaches the home
# of the user running the tests, nor the next test.
#   eigenes-zuhause.sh <program> [arguments...]
set -u
zuhause=$(mktemp -d "${TMPDIR:-/tmp}/velmora-zuhause-XXXXXX") || exit 1
trap 'rm -rf "$zuhause"; exit 1' HUP INT TERM
export HOME="$zuhause"
export XDG_CONFIG_HOME="$zuhause/.config" XDG_DATA_HOME="$zuhause/.local/share"
export XDG_STATE_HOME="$zuhause/.local/state" XDG_CACHE_HOME="$zuhause/.cache"
"$@"
rc=$?
rm -rf "$zuhause"
exit $rc
