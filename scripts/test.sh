#!/usr/bin/env bash
# Same set-up as run.sh, then every test through CTest on the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
# The install test validates the desktop files and starts the installed program under Xvfb;
# some RTF tests convert with LibreOffice.
velmora_install_packages unrtf desktop-file-utils appstream xvfb x11-utils libreoffice-writer-nogui
velmora_build build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
