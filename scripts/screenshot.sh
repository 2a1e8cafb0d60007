#!/usr/bin/env bash
# Installs what is missing, builds, and writes build/screenshots/components.png:
# a frame with one component of every kind, drawn on a virtual X server, for a
# person to look at (for example after a change to the layout).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
mkdir -p build/screenshots
xvfb-run -a -s "-screen 0 1280x1024x24" build/tools/components_screenshot build/screenshots/components.png
echo "Wrote build/screenshots/components.png"
