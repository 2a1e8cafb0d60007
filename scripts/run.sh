#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window (on a virtual X
# server when there is no display). Arguments go to velmora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
# Velmora reads its definition beside the executable: start with the example.
if [ $# -eq 0 ] && [ ! -e build/gui_definition.json ]; then
  cp examples/gui_definition.json build/gui_definition.json
  echo "Copied examples/gui_definition.json to build/ (edit it there, or put your own)."
fi
if [ -n "${DISPLAY:-}" ] || [ $# -gt 0 ]; then
  exec build/velmora "$@"
fi
echo "No DISPLAY: starting velmora on a virtual X server (close it with Ctrl+C)."
exec xvfb-run -a build/velmora
