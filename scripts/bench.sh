#!/usr/bin/env bash
# Installs what is missing, builds a Release build into build-bench/ and runs
# the benchmark, which prints each row beside its baseline (see bench/bench.py).
# Where the Windows build and its Wine prefix are there (scripts/test-windows.sh
# makes both), the rows of velmora.exe under Wine are added.
# Usage: scripts/bench.sh [--quick] [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cmake-args.sh
scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF "${velmora_cmake_args[@]}" >/dev/null
cmake --build build-bench -j"$(nproc)" --target velmora bench_bare_frame bench_peak_memory
windows=()
windows_build=${VELMORA_WINDOWS_BUILD:-build-windows}
if [ -f "$windows_build/velmora.exe" ] && [ -d "$windows_build/wine-prefix" ] && command -v wine >/dev/null; then
  windows=(--windows "$windows_build")
fi
python3 bench/bench.py --build build-bench "${windows[@]}" "$@"
