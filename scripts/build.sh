#!/usr/bin/env bash
# Installs what is missing, then configures and builds Velmora into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cmake-args.sh
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${velmora_cmake_args[@]}"
cmake --build build -j"$(nproc)"
