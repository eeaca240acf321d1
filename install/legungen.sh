#!/usr/bin/env bash
# Part of the install:  legungen.sh <application folder> <folder of old readings>
# The readings folder is created when it is missing and otherwise left alone. Readings
# that an earlier version saved in the build's own application folder are copied over,
# never moved: a name that exists here already stays as it is. Each copied or skipped
# file is noted beside the readings folder, so that a reading the user deletes here
# later does not come back with the next install.
set -euo pipefail
ziel=$1
quelle=$2
legungen=$ziel/legungen
notiz=$ziel/.legungen-uebernommen
# Copies land here first and enter the readings folder by renaming, so that an
# interrupted install never leaves half a file among the readings.
zwischen=$ziel/.legungen-uebernahme

[ -d "$legungen" ] || mkdir -p "$legungen"
rm -rf "$zwischen"

[ -d "$quelle" ] || exit 0
quelle=$(realpath "$quelle")
[ "$quelle" != "$(realpath "$legungen")" ] || exit 0

kopiert=0
vorhanden=0
while IFS= read -r -d '' name; do
    herkunft=$quelle/$name
    [ -f "$notiz" ] && grep -Fxq -- "$herkunft" "$notiz" && continue
    if [ -e "$legungen/$name" ] || [ -L "$legungen/$name" ]; then
        vorhanden=$((vorhanden + 1))
    else
        unterordner=$(dirname -- "$name")
        mkdir -p "$zwischen/$unterordner" "$legungen/$unterordner"
        cp -p -- "$herkunft" "$zwischen/$name"
        mv -n -- "$zwischen/$name" "$legungen/$name"
        if [ -e "$zwischen/$name" ]; then
            vorhanden=$((vorhanden + 1))
        else
            kopiert=$((kopiert + 1))
        fi
    fi
    printf '%s\n' "$herkunft" >> "$notiz"
done < <(cd "$quelle" && find . -type f -printf '%P\0' | sort -z)
rm -rf "$zwischen"

if [ $((kopiert + vorhanden)) -gt 0 ]; then
    rest=""
    [ "$vorhanden" -eq 0 ] || rest=" ($vorhanden mit einem Namen, den es dort schon gab, blieben unberührt)"
    wort="alte Legungen"
    [ "$kopiert" -ne 1 ] || wort="alte Legung"
    echo "Velmora: $kopiert $wort aus „$quelle“ nach „$legungen“ kopiert$rest."
fi
