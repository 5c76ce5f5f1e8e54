#!/usr/bin/env bash
# Builds the native library and the whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs it; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEOT_SANITIZE=ON \
      -DZEOT_WARNINGS_AS_ERRORS=ON -DZEOT_BUILD_BENCHMARKS=OFF -DZEOT_BUILD_WINDOWS=OFF
cmake --build build-sanitize -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
