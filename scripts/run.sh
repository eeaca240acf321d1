#!/usr/bin/env bash
# Sets up what is missing, builds, installs Velmora 2.0 for this user and starts the
# installed program. The readings live in the installed folder, so rebuilding or
# deleting build/ never touches them.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
velmora_install_packages
# Only the program: what the tests alone need is built by scripts/test.sh.
VELMORA_TARGETS=velmora velmora_build build
anwendung=$(velmora_datenordner)/velmora
neu=true
[ -x "$anwendung/velmora" ] && neu=false
# Only what the install has to say itself is shown, not the list of copied files; a
# refusal of ours already says why in German, so CMake's own trace goes with it.
if ! ausgabe=$(cmake --install build --prefix "$anwendung" 2>&1); then
    if grep -q '^Velmora wird nicht installiert' <<<"$ausgabe"; then
        sed -e '/^CMake Error/,$d' -e '/^-- /d' <<<"$ausgabe" >&2
    else
        printf '%s\n' "$ausgabe" >&2
    fi
    exit 1
fi
zeilen=$(grep -v '^-- ' <<<"$ausgabe" || true)
[ -z "$zeilen" ] || printf '%s\n' "$zeilen"
! $neu || echo "Velmora 2.0 ist installiert: $anwendung (im Startmenü „Velmora 2.0“)"
exec "$anwendung/velmora" "$@"
