#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test, then builds the libFuzzer targets with clang and runs each for a
# few seconds from its seeds (fuzz/run.sh).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
install_missing_packages "${test_packages[@]}"

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSALINE_SANITIZE=ON
cmake --build build-test

(
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS=detect_leaks=0
    cd build-test
    ctest --output-on-failure -j "$(nproc)"
)

# The fuzzers keep leak detection on: a reader that leaks on hostile input is a finding.
./fuzz/run.sh
