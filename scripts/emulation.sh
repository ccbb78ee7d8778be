# Runs 32-bit Wine under QEMU, for kernels that refuse 32-bit programs (some virtual machines do).
# Sourced by common.sh. Apart from the package wine64, everything stays under build/.

EMULATION_DIR="$PWD/build/emulation"

# Debian 12's own QEMU 7.2 ignores MAP_FIXED_NOREPLACE, which costs Wine 45 s at every start of a process.
# The one from backports is a static program, so it is only unpacked and apt's configuration stays as it is.
fetch_qemu() (
    local mirror work
    mirror=$(apt-get indextargets --no-release-info --format '$(REPO_URI)' 'Release: bookworm' | sed -n 1p)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work"
    chmod 755 .
    mkdir -p lists/partial
    echo "deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
        "${mirror:?no Debian 12 mirror is configured} bookworm-backports main" >sources.list
    local apt=(apt-get -o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=-
        -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work")
    "${apt[@]}" update
    "${apt[@]}" download qemu-user/bookworm-backports
    dpkg-deb --fsys-tarfile qemu-user_*.deb | tar -x -C "$1" --strip-components=3 ./usr/bin/qemu-i386
)

# Wine starts every process through a "wine-preloader" beside its loader if there is one, so a copy of the
# loader with ours beside it keeps child processes under QEMU too. The loader finds the rest of Wine by
# relative paths, hence the layout of /usr.
create_emulation() {
    local loader="$EMULATION_DIR/lib/wine"
    rm -rf "$EMULATION_DIR"
    mkdir -p "$loader" "$EMULATION_DIR/bin"
    fetch_qemu "$loader"
    ln -s /usr/lib/i386-linux-gnu "$EMULATION_DIR/lib"
    ln -s /usr/share "$EMULATION_DIR"
    cat >"$loader/wine-preloader" <<'SCRIPT'
#!/bin/sh
exec "${0%/*}/qemu-i386" "$@"
SCRIPT
    cat >"$EMULATION_DIR/bin/wine" <<'SCRIPT'
#!/bin/sh
loader="${0%/*}/../lib/wine"
WINELOADERNOEXEC=1 exec "$loader/wine-preloader" "$loader/wine" "$@"
SCRIPT
    chmod +x "$loader/wine-preloader" "$EMULATION_DIR/bin/wine"
    touch "$EMULATION_DIR/.ready"
}

# Puts a `wine` that runs under QEMU first on the PATH.
use_emulation() {
    echo "This kernel cannot run 32-bit programs: Wine runs under QEMU."
    # For its server, which runs natively and serves 32-bit processes as well.
    install_packages wine64
    [[ -e $EMULATION_DIR/.ready ]] || create_emulation
    # At every run, since the loader must match the installed Wine.
    cp --remove-destination /usr/lib/wine/wine "$EMULATION_DIR/lib/wine"
    PATH="$EMULATION_DIR/bin:$PATH"
}
