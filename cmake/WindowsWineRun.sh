#!/usr/bin/env bash
# Runs a Windows program of the cross-build under Wine, with a timeout so that
# a hang (or a dialog nobody answers) ends the run instead of blocking it.
# WINEPREFIX defaults to the build's own prefix (scripts/test-windows.sh makes it).
set -u
program=$1
shift
build=$(cd "$(dirname "$program")" && while [ ! -f CMakeCache.txt ] && [ "$PWD" != / ]; do cd ..; done; pwd)
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEDEBUG=${WINEDEBUG:--all}
exec timeout -k 10 "${VELMORA_WINE_TIMEOUT:-300}" wine "$program" "$@"
