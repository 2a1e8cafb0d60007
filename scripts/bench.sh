#!/usr/bin/env bash
# Installs what is missing, builds a Release build into build-bench/ and runs
# the benchmark, which prints each row beside its baseline (see bench/bench.py).
# Usage: scripts/bench.sh [--quick] [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cmake-args.sh
scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF "${velmora_cmake_args[@]}" >/dev/null
cmake --build build-bench -j"$(nproc)" --target velmora bench_bare_frame
python3 bench/bench.py --build build-bench "$@"
