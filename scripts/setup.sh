# Shared by run.sh and test.sh: installs what is missing, then configures and builds.
# Sourced, not run.

# What the program needs to build and run.
VELMORA_PACKAGES=(cmake ninja-build g++ qt6-base-dev libxcb1-dev qt6-image-formats-plugins libgif-dev
                  qt6-translations-l10n fonts-liberation2 fonts-dejavu-core)

# What only the tests need beyond the program: the keyboard test reads Qt's private
# accessibility headers, poppler reads the printouts, LibreOffice opens a saved
# reading and converts RTF, an X server with a window manager shows what only a real
# desktop shows (window frames and the titles the desktop gets) and xdotool drags a
# window's border there, and the install test validates the desktop entry and the
# AppStream metainfo. ccache makes the second build of the same sources quick.
VELMORA_TEST_PACKAGES=(qt6-base-private-dev unrtf poppler-utils libreoffice-writer-nogui xvfb xauth openbox
                       x11-utils xdotool desktop-file-utils appstream ccache)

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

# velmora_build <folder> [cmake options...]: configures when the folder is new or the
# options differ from last time (a changed CMakeLists.txt reconfigures by itself),
# then builds VELMORA_TARGETS (default: everything). Quiet when nothing is to do;
# otherwise one German line, and the tools' own output only when something fails.
velmora_build() {
    local dir=$1; shift
    local optionen=(-G Ninja -DCMAKE_BUILD_TYPE=Release "$@")
    local merker=$dir/.velmora-optionen ausgabe
    if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$merker" 2>/dev/null)" != "${optionen[*]}" ]; then
        if ! ausgabe=$(cmake -S . -B "$dir" "${optionen[@]}" 2>&1); then
            printf '%s\n' "$ausgabe" >&2
            return 1
        fi
        printf '%s' "${optionen[*]}" >"$merker"
    fi
    local ziele=()
    [ -z "${VELMORA_TARGETS:-}" ] || ziele=(--target $VELMORA_TARGETS)
    # The German line comes with the first step that really builds; the tools' own
    # lines are kept for the case that something fails.
    local protokoll
    protokoll=$(mktemp)
    { cmake --build "$dir" -j "$(nproc)" "${ziele[@]}" 2>&1 || echo "velmora_build: fehlgeschlagen ($?)"; } |
        tee "$protokoll" |
        awk -v zeile="Velmora wird in $dir gebaut …" \
            '/^\[[0-9]+\/[0-9]+\]/ && !/Re-checking globbed directories/ && !gesagt { print zeile; gesagt = 1; fflush() }'
    if grep -q '^velmora_build: fehlgeschlagen' "$protokoll"; then
        cat "$protokoll" >&2
        rm -f "$protokoll"
        return 1
    fi
    rm -f "$protokoll"
}

# The user's data folder by the XDG base directory rules; the installed program lives
# in its sub-folder velmora (see install/CMakeLists.txt).
velmora_datenordner() {
    local d=${XDG_DATA_HOME:-}
    [[ $d == /* ]] || d=$HOME/.local/share
    printf '%s\n' "$d"
}
