#!/usr/bin/env bash
# Builds Velmora and every test with AddressSanitizer, LeakSanitizer and UBSan
# into build-asan/ and runs the whole suite there, the window tests on a
# virtual X server. A leak, an invalid access or undefined behaviour fails the
# test in which it happens. Arguments go to ctest (e.g. -R Faults).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cmake-args.sh
scripts/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON "${velmora_cmake_args[@]}"
cmake --build build-asan -j"${VELMORA_JOBS:-$(nproc)}"
source scripts/sanitizer-env.sh
# GTK and its libraries have no frame pointers: a leak's stack reaches them,
# so that a suppression can match, only with the slow unwinder.
export ASAN_OPTIONS="fast_unwind_on_malloc=0:${ASAN_OPTIONS}"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build-asan --output-on-failure -j"${VELMORA_JOBS:-$(nproc)}" --timeout 600 "$@"
