#!/usr/bin/env bash
# Sets up a fresh machine, builds zeot and runs its built-in example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target zeot_demo >/dev/null
./build/zeot_demo
