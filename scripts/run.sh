#!/usr/bin/env bash
# Sets up what is missing, builds, installs Velmora 2.0 for this user and starts the
# installed program. The readings live in the installed folder, so rebuilding or
# deleting build/ never touches them.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
velmora_install_packages
velmora_build build
anwendung=$(velmora_datenordner)/velmora
[ -x "$anwendung/velmora" ] || echo "Velmora 2.0 wird installiert: $anwendung"
# Only what the install has to say itself stays: the list of copied files does not.
cmake --install build --prefix "$anwendung" | { grep -v '^-- ' || true; }
exec "$anwendung/velmora" "$@"
