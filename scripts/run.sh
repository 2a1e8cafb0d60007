#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window (on a virtual X
# server when there is no display). Arguments go to velmora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
if [ -n "${DISPLAY:-}" ] || [ $# -gt 0 ]; then
  exec build/velmora "$@"
fi
echo "No DISPLAY: starting velmora on a virtual X server (close it with Ctrl+C)."
exec xvfb-run -a build/velmora
