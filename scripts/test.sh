#!/usr/bin/env bash
# Same set-up as run.sh, then every test through CTest on the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
velmora_install_packages "${VELMORA_TEST_PACKAGES[@]}"
velmora_build build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
