#!/usr/bin/env bash
# Removes Velmora 2.0 as ./scripts/run.sh installed it: the program, its data, the
# start-menu entry, the icons and the metainfo. The readings stay where they are, and so
# do the user's own spreads and imported decks (legemuster/ and decks/ in the same data
# folder): only the program's own sub-folders are removed, by name.
#   scripts/uninstall.sh [application folder]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
daten=$(velmora_datenordner)
anwendung=${1:-$daten/velmora}
anwendung=${anwendung%/}
# The name the install gives every file it puts into the desktop's folders.
id=example.velmora.Velmora

rm -f "$daten/applications/$id.desktop" "$daten/metainfo/$id.metainfo.xml" \
      "$daten"/icons/hicolor/*/apps/"$id".png

# Only a folder that holds Velmora loses its sub-folders, so that a wrong argument
# cannot cost anyone a folder called texte or karten.
if [ -e "$anwendung/velmora" ] || [ -e "$anwendung/texte/anleitung.rtf" ] ||
   [ -e "$anwendung/.legungen-uebernommen" ]; then
    rm -rf "$anwendung/karten" "$anwendung/kartens" "$anwendung/texte" "$anwendung/.legungen-uebernahme"
    rm -f "$anwendung/velmora" "$anwendung/.legungen-uebernommen"
    echo "Velmora 2.0 ist entfernt."
else
    echo "In „$anwendung“ ist Velmora 2.0 nicht installiert."
fi
if [ -d "$anwendung/legungen" ]; then
    echo "Ihre Legungen sind geblieben: $anwendung/legungen"
fi
if [ -d "$daten/velmora/legemuster" ]; then
    echo "Ihre eigenen Legemuster sind geblieben: $daten/velmora/legemuster"
fi
# Imported decks live beside the program's data, in the program's own data folder.
if [ -d "$daten/velmora/decks" ]; then
    echo "Ihre Kartendecks sind geblieben: $daten/velmora/decks"
fi
