#!/usr/bin/env bash
# Sets up a fresh machine, builds zeot and runs its built-in example.
set -euo pipefail
cd "$(dirname "$0")/.."
# A compiler, CMake and Python are all the example needs: no test framework,
# no Windows tool chain.
bash tools/install_deps.sh --example
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZEOT_BUILD_TESTS=OFF \
      -DZEOT_BUILD_BENCHMARKS=OFF -DZEOT_BUILD_WINDOWS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target zeot_cli >/dev/null
# The command-line tool on a methane-ethane mixture: a flash in the two-phase
# region, its bubble and dew temperatures at the same pressure (by the bracket
# search and by the saturation-temperature solver), and the flashes at the
# enthalpy and at the entropy of the first state, which find 200 K again.
mix="methane=0.5,ethane=0.5"
run() {
    printf '\n$ zeot %s\n' "$*"
    ./build/zeot "$@"
}
run flash --mix "$mix" --T 200 --P 2e6
run bubble --mix "$mix" --P 2e6
run dew --mix "$mix" --P 2e6
run dew --mix "$mix" --P 2e6 --method scan
state=$(./build/zeot flash --mix "$mix" --T 200 --P 2e6 --json)
H=$(printf '%s' "$state" | python3 -c 'import json, sys; print(repr(json.load(sys.stdin)["enthalpy"]))')
S=$(printf '%s' "$state" | python3 -c 'import json, sys; print(repr(json.load(sys.stdin)["entropy"]))')
run flash --mix "$mix" --H "$H" --P 2e6
run flash --mix "$mix" --S "$S" --P 2e6
