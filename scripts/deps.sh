# Installs the Debian packages the configurator needs to build, run and test, when
# missing. Sourced by run.sh and test.sh. clang and its runtime libraries (libFuzzer,
# the sanitizers) build the fuzz targets of fuzz/. smilint (smitools) checks the exported
# MIB modules, with the SNMPv2 base modules that erlang-snmp ships as MIB sources.

tessaline_packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev
    libssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libxcb1-dev
    fonts-dejavu-core
    clang libclang-rt-14-dev
    smitools erlang-snmp
)

install_missing_packages() {
    local missing=()
    local pkg
    for pkg in "${tessaline_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
