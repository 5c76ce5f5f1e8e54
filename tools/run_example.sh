#!/usr/bin/env bash
# Sets up a fresh machine, builds zeot and runs its built-in example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target zeot_cli >/dev/null
# The command-line tool on a methane-ethane mixture: a flash in the two-phase
# region, then its bubble and dew temperatures at the same pressure.
mix="methane=0.5,ethane=0.5"
run() {
    printf '\n$ zeot %s\n' "$*"
    ./build/zeot "$@"
}
run flash --mix "$mix" --T 200 --P 2e6
run bubble --mix "$mix" --P 2e6
run dew --mix "$mix" --P 2e6
