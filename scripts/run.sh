#!/usr/bin/env bash
# Sets up what is missing, builds, and starts Velmora 2.0 from its application folder.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
velmora_install_packages
velmora_build build
exec build/velmora/velmora "$@"
