#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (the window tests on a
# virtual X server of their own).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300
