# Shared by run.sh and test.sh: installs what is missing, then configures and builds.
# Sourced, not run.

VELMORA_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-image-formats-plugins libgif-dev
                  qt6-translations-l10n fonts-liberation2 fonts-dejavu-core poppler-utils
                  qt6-base-private-dev)

# What the tests need beyond the program: poppler reads the printouts, LibreOffice
# opens a saved reading and converts RTF, an X server with a window manager shows
# what only a real desktop shows (window frames and the titles the desktop gets),
# and the install test validates the desktop entry and the AppStream metainfo.
VELMORA_TEST_PACKAGES=(unrtf poppler-utils libreoffice-writer-nogui xvfb xauth openbox x11-utils
                       desktop-file-utils appstream)

velmora_install_packages() {
    local missing=()
    for p in "${VELMORA_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            sudo="sudo"
        else
            echo "Es fehlen Pakete. Bitte einmal ausführen:" >&2
            echo "  sudo apt-get install -y ${missing[*]}" >&2
            exit 1
        fi
    fi
    echo "Installiere: ${missing[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

velmora_build() {
    local dir=$1; shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    fi
    cmake --build "$dir" -j "$(nproc)"
}

# The user's data folder by the XDG base directory rules; the installed program lives
# in its sub-folder velmora (see install/CMakeLists.txt).
velmora_datenordner() {
    local d=${XDG_DATA_HOME:-}
    [[ $d == /* ]] || d=$HOME/.local/share
    printf '%s\n' "$d"
}
