#!/usr/bin/env bash
# Installs what is missing, then configures and builds Velmora into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VELMORA_CMAKE_ARGS:-}
cmake --build build -j"$(nproc)"
