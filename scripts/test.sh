#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   1. the suite (the window tests on a virtual X server of their own),
#   2. the same suite built with AddressSanitizer, LeakSanitizer and UBSan,
#   3. each fuzz target for a short while from its seeds,
#   4. the Windows executable, cross-built and tested under Wine,
#   5. one quick pass of the benchmark (figures printed, never judged).
# With --quick only the first part runs (a minute or so).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300
[ "${1:-}" = "--quick" ] && exit 0

scripts/sanitize.sh
scripts/fuzz.sh "${VELMORA_FUZZ_SECONDS:-30}"
scripts/test-windows.sh
scripts/bench.sh --quick
