#!/usr/bin/env bash
# Installs the Debian 12 packages that Velmora's build and tests need, only those missing.
# Usage: scripts/install-deps.sh [--windows | --fuzz]
#   --windows adds the MinGW-w64 compiler and Wine, --fuzz clang and its libFuzzer runtime.
set -euo pipefail

packages=(cmake g++ make pkg-config libwxgtk3.2-dev rapidjson-dev libgtest-dev libgmock-dev
          xvfb xauth xdotool imagemagick locales python3 gdb)
case "${1:-}" in
  --windows)
    packages+=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev dpkg-dev
               wine wine64 fonts-wine) ;;
  --fuzz)
    packages+=(clang libclang-rt-14-dev) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run as root:  sudo $0 $*" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=300 update -q </dev/null
  apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi

# The number-field tests run under a locale whose decimal separator is a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ "$(id -u)" -eq 0 ]; then
    sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
  else
    echo "Note: the de_DE.UTF-8 locale is missing; its tests will be skipped (run this script as root to add it)." >&2
  fi
fi
