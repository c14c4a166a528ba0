# Installs the Debian packages the configurator needs, when missing. Sourced by run.sh,
# which needs only what building and running take, and by test.sh, which needs the tests'
# tools as well: GoogleTest and Google Benchmark; libxml2's streaming reader (its headers
# and xmllint), beside which the benchmarks of the editors' loads measure them; clang and its runtime libraries
# (libFuzzer, the sanitizers) for the fuzz targets of fuzz/; smilint (smitools), which
# checks the exported MIB modules, with the SNMPv2 base modules that erlang-snmp ships as
# MIB sources; the xcb headers for the start-up benchmark; strace, with which the tests
# send a signal or fail a write at each step of a run.

run_packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev
    libssl-dev
    libicu-dev
    fonts-dejavu-core
)

test_packages=(
    "${run_packages[@]}"
    libgtest-dev libgmock-dev libbenchmark-dev
    libxml2-dev libxml2-utils
    libxcb1-dev
    clang libclang-rt-14-dev
    smitools erlang-snmp
    strace
)

# install_missing_packages PACKAGE...
install_missing_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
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
