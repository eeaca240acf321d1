#!/usr/bin/env bash
# Installs the built program the way a user gets it, into temporary folders only:
#   tst_installation.sh <build folder> <source folder>
# HOME and XDG_DATA_HOME point into a fresh temporary folder for every case, so the
# start-menu entry, icons and metainfo of the user running the test stay untouched.
set -uo pipefail
build=$(realpath "$1")
quelle=$(realpath "$2")
id=example.velmora.Velmora

wurzel=$(mktemp -d)
trap 'chmod -R u+w "$wurzel" 2>/dev/null; rm -rf "$wurzel"' EXIT
fehler=0
fall=""
schlecht() { echo "FAIL [$fall]: $*"; fehler=1; }
pruefe() { local was=$1; shift; "$@" >/dev/null 2>&1 || schlecht "$was"; }

# A fresh user for each case: own HOME, own data folder, no old readings to carry over.
neuer_fall() {
    fall=$1
    echo "== $fall"
    local d=$wurzel/$fall
    mkdir -p "$d/home"
    export HOME=$d/home XDG_DATA_HOME=$d/daten VELMORA_ALTE_LEGUNGEN=$d/keine-alten
    unset DESTDIR
    fallordner=$d
    ausgabe=$wurzel/$fall.ausgabe
}
installiere() { cmake --install "$build" --prefix "$1" >"$ausgabe" 2>&1; }
# Everything about every file below a folder except its access time.
abbild() { (cd "$1" && find . -printf '%p %y %s %m %T@ %l\n' | sort); }

# The application folder holds exactly the program and its data, equal to the build's.
pruefe_anwendung() {
    local p=$1
    pruefe "program is executable" test -x "$p/velmora"
    [ "$(ls "$p" | tr '\n' ' ')" = "karten kartens legungen texte velmora " ] ||
        schlecht "unexpected entries in $p: $(ls "$p" | tr '\n' ' ')"
    for d in karten kartens texte; do
        pruefe "$d equals the build's" diff -r "$build/velmora/$d" "$p/$d"
    done
    pruefe "program equals the build's" cmp "$build/velmora/velmora" "$p/velmora"
    [ "$(ls "$p/karten" | wc -l)" -ge 78 ] || schlecht "karten incomplete"
    pruefe "card back present" test -s "$p/kartens/rueckseite.gif"
    pruefe "legungen is a folder" test -d "$p/legungen"
}

# ---------------------------------------------------------------------------------
neuer_fall layout
p=$XDG_DATA_HOME/velmora
installiere "$p" || schlecht "install failed: $(cat "$ausgabe")"
pruefe_anwendung "$p"
[ -z "$(ls -A "$p/legungen")" ] || schlecht "a new legungen is not empty"
[ "$(ls -A "$p" | tr '\n' ' ')" = "karten kartens legungen texte velmora " ] || schlecht "hidden files in $p"

eintrag=$XDG_DATA_HOME/applications/$id.desktop
pruefe "desktop entry valid" desktop-file-validate "$eintrag"
desktop-file-validate "$eintrag"
pruefe "Exec is the absolute path" grep -qx "Exec=$p/velmora" "$eintrag"
pruefe "German name" grep -qx "Name=Velmora 2.0" "$eintrag"
pruefe "icon by id" grep -qx "Icon=$id" "$eintrag"
pruefe "window class" grep -qx "StartupWMClass=velmora" "$eintrag"

n=0
for bild in "$build"/generated/icon-*.png; do
    g=$(basename "$bild" .png); g=${g#icon-}
    [[ $g =~ ^[0-9]+$ ]] || continue
    pruefe "icon ${g}px" cmp "$bild" "$XDG_DATA_HOME/icons/hicolor/${g}x${g}/apps/$id.png"
    # The theme folder has to match the picture: width and height from the PNG header.
    masse=$(od -An -tu1 -j16 -N8 "$bild" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$masse" = "${g}x${g}" ] || schlecht "icon-$g.png is $masse"
    n=$((n + 1))
done
for g in 32 64 128 256; do
    pruefe "icon ${g}px in the theme" test -s "$XDG_DATA_HOME/icons/hicolor/${g}x${g}/apps/$id.png"
done

meta=$XDG_DATA_HOME/metainfo/$id.metainfo.xml
pruefe "metainfo valid" appstreamcli validate --no-net "$meta"
appstreamcli validate --no-net "$meta" | grep -v '^I:' || true
pruefe "metainfo names the desktop entry" grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta"
pruefe "metainfo has the README's screenshot" grep -q "velmora.png</image>" "$meta"

# A saved reading survives installing again, byte for byte, even when the installed
# program and data are damaged and get replaced.
name='legung_Beruf   Liebe _09.01.2020 - 14:05.rtf'
printf '{\\rtf1\\ansi Beruf \\u228?\\par}\r\n\0\377' > "$fallordner/legung"
cp -p "$fallordner/legung" "$p/legungen/$name"
vorher=$(abbild "$p/legungen")
printf 'kaputt' > "$p/texte/anleitung.rtf"
: > "$p/velmora"
installiere "$p" || schlecht "second install failed"
pruefe_anwendung "$p"
pruefe "reading byte for byte after reinstall" cmp "$fallordner/legung" "$p/legungen/$name"
[ "$(abbild "$p/legungen")" = "$vorher" ] || schlecht "legungen changed by reinstall"

# Two copies of the same install take no time worth mentioning and change nothing.
vorher=$(abbild "$wurzel/$fall")
installiere "$p" || schlecht "third install failed"
[ "$(abbild "$wurzel/$fall")" = "$vorher" ] || schlecht "an install with nothing new changed files"

# The whole folder moved elsewhere still finds its data; so does a start from any
# folder (the menu starts programs in HOME). The window class is the entry's.
mv "$p" "$fallordner/woanders"
ergebnis=$(cd / && bash "$quelle/tests/support/fenster.sh" "$fallordner/woanders/velmora" 2>&1)
[ "$ergebnis" = "Velmora 2.0|velmora" ] || schlecht "moved program: window and class '$ergebnis'"
mv "$fallordner/woanders/texte" "$fallordner/woanders/texte.weg"
ergebnis=$(cd / && bash "$quelle/tests/support/fenster.sh" "$fallordner/woanders/velmora" 2>&1)
[ "$ergebnis" = "Meldung" ] || schlecht "without its texts the program should report it, got '$ergebnis'"
mv "$fallordner/woanders/texte.weg" "$fallordner/woanders/texte"
mv "$fallordner/woanders" "$p"

# Uninstalling removes everything but the readings and the imported decks (in the same
# folder, as the program keeps its data there) and says where they are.
mkdir -p "$p/decks/Mein Deck/kartens"
printf '{"format": 1}\n' > "$p/decks/Mein Deck/deck.json"
bash "$quelle/scripts/uninstall.sh" > "$ausgabe" 2>&1 || schlecht "uninstall failed"
pruefe "uninstall names the readings folder" grep -qF "$p/legungen" "$ausgabe"
pruefe "uninstall names the decks folder" grep -qF "$p/decks" "$ausgabe"
pruefe "reading kept by uninstall" cmp "$fallordner/legung" "$p/legungen/$name"
pruefe "deck kept by uninstall" test -f "$p/decks/Mein Deck/deck.json"
[ "$(ls -A "$p" | tr '\n' ' ')" = "decks legungen " ] || schlecht "uninstall left: $(ls -A "$p" | tr '\n' ' ')"
uebrig=$(find "$XDG_DATA_HOME" -name "$id*")
[ -z "$uebrig" ] || schlecht "uninstall left: $uebrig"
# Installing again brings the reading back into use untouched.
installiere "$p" || schlecht "install after uninstall failed"
pruefe "reading kept by uninstall and reinstall" cmp "$fallordner/legung" "$p/legungen/$name"
# The user's own spreads lie in the same data folder; uninstalling keeps them and says where.
mkdir -p "$p/legemuster"
printf '{}' > "$p/legemuster/Mein Muster.json"
bash "$quelle/scripts/uninstall.sh" > "$ausgabe" 2>&1 || schlecht "second uninstall failed"
pruefe "uninstall names the own spreads' folder" grep -qF "$p/legemuster" "$ausgabe"
pruefe "own spread kept by uninstall" test -f "$p/legemuster/Mein Muster.json"

# ---------------------------------------------------------------------------------
neuer_fall uebernahme
alt=$fallordner/build-velmora-legungen
mkdir -p "$alt/unterordner"
printf 'A\r\n' > "$alt/legung_a_01.01.2020 - 10:00.rtf"
printf 'B alt\r\n' > "$alt/legung_b_01.01.2020 - 11:00.rtf"
printf 'C\r\n' > "$alt/legung_x; [y]_01.01.2020 - 12:00.rtf"
printf 'D\r\n' > "$alt/unterordner/legung_d.rtf"
touch -d '2020-01-01 10:00' "$alt/legung_a_01.01.2020 - 10:00.rtf"
p=$XDG_DATA_HOME/velmora
mkdir -p "$p/legungen"
printf 'B neu\r\n' > "$p/legungen/legung_b_01.01.2020 - 11:00.rtf"
alt_abbild=$(abbild "$alt")
VELMORA_ALTE_LEGUNGEN=$alt installiere "$p" || schlecht "install failed: $(cat "$ausgabe")"
cat "$ausgabe" | grep '^Velmora:'
[ "$(grep -c '^Velmora: ' "$ausgabe")" = 1 ] || schlecht "not one line about the carry-over"
pruefe "count and source printed" grep -qF "Velmora: 3 alte Legungen aus „$alt“" "$ausgabe"
pruefe "the clash is mentioned" grep -qF "(1 mit einem Namen" "$ausgabe"
for f in "legung_a_01.01.2020 - 10:00.rtf" "legung_x; [y]_01.01.2020 - 12:00.rtf" "unterordner/legung_d.rtf"; do
    pruefe "copied: $f" cmp "$alt/$f" "$p/legungen/$f"
done
[ "$(stat -c %Y "$p/legungen/legung_a_01.01.2020 - 10:00.rtf")" = "$(stat -c %Y "$alt/legung_a_01.01.2020 - 10:00.rtf")" ] ||
    schlecht "copy lost the reading's date"
pruefe "clash keeps the installed reading" grep -q "B neu" "$p/legungen/legung_b_01.01.2020 - 11:00.rtf"
[ "$(abbild "$alt")" = "$alt_abbild" ] || schlecht "old readings were changed"
pruefe_anwendung "$p"
# A reading deleted after the carry-over stays deleted; one saved there later comes over.
rm "$p/legungen/legung_a_01.01.2020 - 10:00.rtf"
printf 'E\r\n' > "$alt/legung_e.rtf"
VELMORA_ALTE_LEGUNGEN=$alt installiere "$p" || schlecht "second install failed"
pruefe "deleted reading not brought back" test ! -e "$p/legungen/legung_a_01.01.2020 - 10:00.rtf"
pruefe "later reading copied" cmp "$alt/legung_e.rtf" "$p/legungen/legung_e.rtf"
pruefe "second line counts only the new one" grep -qF "Velmora: 1 alte Legung aus" "$ausgabe"
VELMORA_ALTE_LEGUNGEN=$alt installiere "$p" || schlecht "third install failed"
[ -z "$(grep '^Velmora:' "$ausgabe")" ] || schlecht "nothing new, yet a carry-over line"

# ---------------------------------------------------------------------------------
# A readings folder that cannot take readings stops the install before it changes
# anything, on a fresh folder and over an existing installation alike.
for vorher_installiert in nein ja; do
    for art in datei verknuepfung-ins-leere; do
        neuer_fall "schlecht-$art-$vorher_installiert"
        p=$XDG_DATA_HOME/velmora
        if [ $vorher_installiert = ja ]; then
            installiere "$p" || schlecht "setup install failed"
            printf 'alt' > "$p/texte/anleitung.rtf"
            rm -r "$p/legungen"
        fi
        mkdir -p "$p"
        case $art in
            datei) printf 'meine Notizen' > "$p/legungen" ;;
            verknuepfung-ins-leere) ln -s "$fallordner/fehlt" "$p/legungen" ;;
        esac
        vorher=$(abbild "$fallordner")
        if installiere "$p"; then schlecht "install went ahead"; fi
        pruefe "German message" grep -q "Velmora wird nicht installiert: .*legungen" "$ausgabe"
        pruefe "says nothing changed" grep -q "Es wurde nichts verändert" "$ausgabe"
        [ "$(abbild "$fallordner")" = "$vorher" ] || schlecht "the failed install changed files"
    done
done

# Not writable: for an ordinary user a read-only folder; root may write anywhere, so
# the check runs as the user nobody instead.
neuer_fall schlecht-schreibgeschuetzt
chmod 755 "$wurzel" "$fallordner"
p=$fallordner/anwendung
installiere "$p" || schlecht "setup install failed"
cp -p "$ausgabe" "$p/legungen/legung_1.rtf"
chmod 555 "$p/legungen"
vorher=$(abbild "$fallordner")
if [ "$(id -u)" = 0 ]; then
    cp "$quelle/install/pruefen.cmake" "$wurzel/pruefen.cmake"
    chmod 644 "$wurzel/pruefen.cmake"
    als_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    als_nobody cmake -DCMAKE_INSTALL_PREFIX="$p" -P "$wurzel/pruefen.cmake" >"$ausgabe" 2>&1 &&
        schlecht "install went ahead"
    pruefe "German message" grep -q "In den Ordner „$p/legungen“ darf nicht geschrieben werden" "$ausgabe"
    chmod 755 "$p/legungen"
    als_nobody cmake -DCMAKE_INSTALL_PREFIX="$fallordner/neu/velmora" -P "$wurzel/pruefen.cmake" \
        >"$ausgabe" 2>&1 && schlecht "install into a foreign folder went ahead"
    pruefe "German message" grep -q "In den Ordner „$fallordner“ darf nicht geschrieben werden" "$ausgabe"
    chmod 555 "$p/legungen"
else
    if installiere "$p"; then schlecht "install went ahead"; fi
    pruefe "German message" grep -q "In den Ordner „$p/legungen“ darf nicht geschrieben werden" "$ausgabe"
fi
[ "$(abbild "$fallordner")" = "$vorher" ] || schlecht "the refused install changed files"
chmod 755 "$p/legungen"

# ---------------------------------------------------------------------------------
# An install cut short leaves the readings alone, and the next one mends the rest:
# once killed at several moments, once left with damage of every kind.
neuer_fall unterbrochen
alt=$fallordner/alt
mkdir -p "$alt"
for i in 1 2 3 4 5 6 7 8; do printf 'alt %s\r\n' $i > "$alt/legung_$i.rtf"; done
p=$XDG_DATA_HOME/velmora
mkdir -p "$p/legungen"
printf '{\\rtf1 meine}\r\n' > "$p/legungen/legung_meine.rtf"
cp -p "$p/legungen/legung_meine.rtf" "$fallordner/legung"
export VELMORA_ALTE_LEGUNGEN=$alt
for t in 0.02 0.05 0.1 0.2; do
    # Its own shell reports the killing, into the void rather than into the test's log.
    bash -c 'timeout -s KILL "$0" cmake --install "$1" --prefix "$2"; true' $t "$build" "$p" >/dev/null 2>&1
    pruefe "reading untouched after kill at $t s" cmp "$fallordner/legung" "$p/legungen/legung_meine.rtf"
done
installiere "$p" || schlecht "install after kills failed: $(cat "$ausgabe")"
pruefe_anwendung "$p"
for i in 1 2 3 4 5 6 7 8; do pruefe "old reading $i complete" cmp "$alt/legung_$i.rtf" "$p/legungen/legung_$i.rtf"; done
rm -r "$p/texte" "$p/velmora"
head -c 100 "$build/velmora/karten/karte5.gif" > "$p/karten/karte5.gif"
mkdir -p "$p/.legungen-uebernahme" && printf '{\\rtf1 hal' > "$p/.legungen-uebernahme/legung_9.rtf"
printf 'alt 9\r\n' > "$alt/legung_9.rtf"
installiere "$p" || schlecht "mending install failed"
pruefe_anwendung "$p"
pruefe "half copy replaced by the whole" cmp "$alt/legung_9.rtf" "$p/legungen/legung_9.rtf"
pruefe "reading untouched" cmp "$fallordner/legung" "$p/legungen/legung_meine.rtf"

# ---------------------------------------------------------------------------------
# Uninstalling where no Velmora is removes nothing of what lies there.
neuer_fall entfernen-fremd
fremd=$fallordner/projekt
mkdir -p "$fremd/texte" "$fremd/karten"
printf 'meins' > "$fremd/texte/brief.txt"
vorher=$(abbild "$fallordner")
bash "$quelle/scripts/uninstall.sh" "$fremd" > "$ausgabe" 2>&1 || schlecht "uninstall failed"
pruefe "says Velmora is not there" grep -q "ist Velmora 2.0 nicht installiert" "$ausgabe"
[ "$(abbild "$fallordner")" = "$vorher" ] || schlecht "uninstall touched a foreign folder"
bash "$quelle/scripts/uninstall.sh" > "$ausgabe" 2>&1 || schlecht "uninstall without an install failed"

# ---------------------------------------------------------------------------------
# Two users: each gets the folder run.sh picks from their own HOME.
neuer_fall zwei-benutzer
unset XDG_DATA_HOME
for wer in anna bert; do
    mkdir -p "$fallordner/$wer"
    ordner=$(HOME=$fallordner/$wer bash -c '. "$1/scripts/setup.sh"; velmora_datenordner' _ "$quelle")/velmora
    [ "$ordner" = "$fallordner/$wer/.local/share/velmora" ] || schlecht "$wer's folder is $ordner"
    HOME=$fallordner/$wer installiere "$ordner" || schlecht "install for $wer failed"
    pruefe "$wer's menu entry starts $wer's program" grep -qx "Exec=$ordner/velmora" \
        "$fallordner/$wer/.local/share/applications/$id.desktop"
done
printf 'Anna\r\n' > "$fallordner/anna/.local/share/velmora/legungen/legung_anna.rtf"
pruefe "readings stay apart" test ! -e "$fallordner/bert/.local/share/velmora/legungen/legung_anna.rtf"

exit $fehler
