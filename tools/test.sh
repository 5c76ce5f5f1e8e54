#!/usr/bin/env bash
# Sets up a fresh machine, builds zeot with its tests and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZEOT_WARNINGS_AS_ERRORS=ON \
      -DZEOT_BUILD_TESTS=ON -DZEOT_BUILD_BENCHMARKS=ON -DZEOT_BUILD_WINDOWS=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
