#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each of them for
# the given number of seconds (default 60), starting from its seeds in
# fuzz/corpus/<name>. New inputs collect in build-fuzz/corpus/<name>, never in
# the repository; a crashing input is kept as build-fuzz/crash-<name>-*.
# Usage: scripts/fuzz.sh [seconds per target] [parallel processes per target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
workers="${2:-${VELMORA_JOBS:-$(nproc)}}"
[ "$workers" -gt 8 ] && workers=8

source scripts/cmake-args.sh
scripts/install-deps.sh --fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF "${velmora_cmake_args[@]}" >/dev/null
cmake --build build-fuzz --target fuzzers -j"$workers"
source scripts/sanitizer-env.sh

status=0
for seeds in fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  fuzzer="build-fuzz/fuzz/fuzz_${name}"
  work="build-fuzz/corpus/${name}"
  mkdir -p "$work"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
           -artifact_prefix="build-fuzz/crash-${name}-" -print_final_stats=1)
  [ -f "fuzz/${name}.dict" ] && options+=(-dict="fuzz/${name}.dict")
  [ "$workers" -gt 1 ] && options+=(-fork="$workers")
  echo "== fuzz_${name}: ${seconds}s, ${workers} process(es)"
  log="build-fuzz/fuzz_${name}.log"
  if "$fuzzer" "${options[@]}" "$work" "$seeds" >"$log" 2>&1; then
    grep -E '^#[0-9]+' "$log" | tail -1 || true
  else
    status=1
    echo "fuzz_${name} FAILED; the end of its log ($log):"
    tail -60 "$log"
  fi
done
exit "$status"
