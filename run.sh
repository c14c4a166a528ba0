#!/usr/bin/env bash
# Installs what is missing, builds the configurator and starts it from the folder
# "workspace" beside this script, where it keeps its MASTER, PROJECTS and LANGUAGE
# folders and its settings file.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
install_missing_packages

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build --target tessaline

mkdir -p workspace
cp build/program/tessaline workspace/tessaline
exec ./workspace/tessaline
