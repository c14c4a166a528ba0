#!/usr/bin/env bash
# Usage: ./run.sh [TYPE]
# Installs what building and running need when missing, builds the configurator for the
# product type TYPE (7 when none is given; README.md lists them) and starts it from the
# folder "workspace" beside this script, where it keeps its MASTER, PROJECTS and LANGUAGE
# folders and its settings file.
set -euo pipefail
cd "$(dirname "$0")"

if [ $# -gt 1 ]; then
    echo "Usage: $0 [TYPE]" >&2
    exit 2
fi
product_type="${1:-7}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "The configurator needs a graphical session (X11 or Wayland): neither DISPLAY nor" \
        "WAYLAND_DISPLAY is set." >&2
    exit 1
fi

source scripts/deps.sh
install_missing_packages "${run_packages[@]}"

# The type is passed every time: the build folder remembers the last one given, and a
# run without a type would otherwise start whatever type was built before.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DPRODUCT_TYPE="$product_type"
cmake --build build --target tessaline

mkdir -p workspace
cp build/program/tessaline workspace/
echo "Starting the configurator for product type $product_type"
exec ./workspace/tessaline
