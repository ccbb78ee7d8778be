# Set-up shared by the scripts in this folder; sourced, not run. Every step is idempotent.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/emulation.sh

BIN_DIR="$PWD/build/release/bin"

export WINEPREFIX="$PWD/build/wine"
export WINEARCH=win32
export WINEDEBUG=-all
# No Mono or Gecko download, no desktop menu entries, and no debugger dialog to hang on after a crash.
export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe,winedbg.exe='
# Wine takes both the encoding of file names and the ANSI code page (1252) from the locale.
export LC_ALL=C.UTF-8

# install_packages PACKAGE...: installs those that are missing.
install_packages() {
    local package missing=()
    for package in "$@"; do
        if [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) != installed ]]; then
            missing+=("$package")
        fi
    done
    ((${#missing[@]} > 0)) || return 0

    if ((EUID != 0)); then
        echo "Run this once as root to install: ${missing[*]}" >&2
        return 1
    fi
    dpkg --add-architecture i386
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# build [TARGET...]: builds the given targets, or everything.
build() {
    install_packages cmake ninja-build g++-mingw-w64-i686-posix googletest wine wine32:i386
    cmake --preset release
    cmake --build --preset release --target "${@:-all}"
}

# Wine's background processes keep the streams of the process that started them open, which would
# hang CTest or any other reader of a pipe.
without_streams() {
    "$@" </dev/null >/dev/null 2>&1
}

stop_wine() {
    without_streams wineserver -k || true
    without_streams wineserver -w || true
    # A disk-full test that was killed leaves its small disk mounted.
    { findmnt --list --noheadings --types tmpfs --output TARGET || true; } | while read -r mount; do
        [[ $mount != "$(realpath "$WINEPREFIX")"/* ]] || umount "$mount"
    done
}

create_wine_prefix() {
    [[ ! -e $WINEPREFIX/.ready ]] || return 0
    echo "Creating the Wine prefix in $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    local log="$WINEPREFIX.log"
    # With the null graphics driver, windows and message boxes exist without a display.
    if ! { wine wineboot -i && wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f; } \
        </dev/null >"$log" 2>&1; then
        echo "Cannot create the Wine prefix:" >&2
        cat "$log" >&2
        return 1
    fi
    stop_wine
    touch "$WINEPREFIX/.ready"
}

# Starts the project's own Wine server, which then runs until the calling script ends.
start_wine() {
    without_streams wine --version || use_emulation
    trap stop_wine EXIT
    stop_wine
    create_wine_prefix
    without_streams wineserver -p
    # An open window keeps Wine's desktop process alive. Otherwise the first test with a window would
    # start it, and seem to CTest to run until the last window of any test has closed.
    without_streams wine start notepad
}
