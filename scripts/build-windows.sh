#!/usr/bin/env bash
# Cross-builds the Windows executable build-windows/velmora.exe (and the test
# programs) with MinGW-w64 against a static wxWidgets for MSW, which it builds
# once from Debian's wxwidgets3.2 source package into build-windows/wx-msw and
# reuses afterwards. Run as root on Debian 12 (installs what is missing).
# Usage: scripts/build-windows.sh        (VELMORA_WINDOWS_BUILD=<dir> moves the build tree)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${VELMORA_WINDOWS_BUILD:-$root/build-windows}
jobs=$(nproc)
host=x86_64-w64-mingw32

log() { echo "[build-windows] $*" >&2; }

source scripts/cmake-args.sh
scripts/install-deps.sh --windows </dev/null

wx_prefix=$build/wx-msw
wx_stamp=$wx_prefix/.velmora-wx-complete

fetch_wx_source() {
  local src_root=$build/wx-src
  if compgen -G "$src_root/wxwidgets3.2-*/configure" >/dev/null; then
    echo "$(dirname "$(compgen -G "$src_root/wxwidgets3.2-*/configure" | head -n1)")"
    return
  fi
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src ' /etc/apt/sources.list; then
    # The machine's package sources change here, and only here: say so, and what is written.
    local entry
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      entry=/etc/apt/sources.list.d/velmora-deb-src.sources
    else
      entry=/etc/apt/sources.list.d/velmora-deb-src.list
    fi
    if [ "$(id -u)" -ne 0 ]; then
      log "apt-get source needs a deb-src entry, and this machine has none."
      log "Run as root, or add one yourself (a copy of your Debian entry with Types: deb-src)."
      exit 1
    fi
    log "This machine's package sources have no deb-src entry, which apt-get source needs to fetch"
    log "wxwidgets3.2. Adding $entry: a copy of the Debian entry for source packages;"
    log "remove that file to undo it."
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$entry"
    else
      sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >"$entry"
    fi
    apt-get -o DPkg::Lock::Timeout=300 update -q </dev/null >&2
  fi
  mkdir -p "$src_root"
  log "fetching Debian's wxwidgets3.2 source"
  (cd "$src_root" && apt-get source -q wxwidgets3.2 </dev/null >&2)
  dirname "$(compgen -G "$src_root/wxwidgets3.2-*/configure" | head -n1)"
}

build_wx() {
  if [ -f "$wx_stamp" ] && [ -x "$wx_prefix/bin/wx-config" ]; then
    log "reusing wxWidgets for MSW in $wx_prefix"
    return
  fi
  local src
  src=$(fetch_wx_source)
  local wx_build=$build/wx-build
  rm -rf "$wx_build" "$wx_prefix"
  mkdir -p "$wx_build" "$build/empty-pkgconfig"
  log "configuring wxWidgets for MSW ($src)"
  # Only base and core are used: no image libraries, no XML, no extras. The
  # empty pkg-config folder keeps configure from taking the host's libraries.
  (cd "$wx_build" && PKG_CONFIG_LIBDIR=$build/empty-pkgconfig \
    "$src/configure" --host=$host --prefix="$wx_prefix" \
      CC=$host-gcc-posix CXX=$host-g++-posix \
      --with-msw --disable-shared --enable-unicode \
      --with-zlib=sys --without-libpng --without-libjpeg --without-libtiff --without-expat \
      --with-regex=builtin --disable-svg \
      --disable-webview --disable-mediactrl --without-opengl --disable-html --disable-xrc \
      --disable-aui --disable-ribbon --disable-propgrid --disable-richtext --disable-stc \
      --disable-webrequest --disable-precomp-headers >"$build/wx-configure.log" 2>&1) \
    || { tail -n 40 "$build/wx-configure.log" >&2; exit 1; }
  log "building wxWidgets for MSW with $jobs jobs"
  (cd "$wx_build" && make -j"$jobs" >"$build/wx-make.log" 2>&1 && make install >>"$build/wx-make.log" 2>&1) \
    || { tail -n 40 "$build/wx-make.log" >&2; exit 1; }
  touch "$wx_stamp"
  rm -rf "$wx_build"
}

mkdir -p "$build"
start=$SECONDS
build_wx
log "wxWidgets ready after $((SECONDS - start)) s"

if [ "${VELMORA_WX_ONLY:-}" = 1 ]; then exit 0; fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVELMORA_WX_PREFIX="$wx_prefix" -DVELMORA_BUILD_TESTS=ON \
  "${velmora_cmake_args[@]}" >&2
cmake --build "$build" -j"$jobs"
log "velmora.exe and the test programs built after $((SECONDS - start)) s"
