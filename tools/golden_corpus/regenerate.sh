#!/usr/bin/env bash
# Regenerates the golden corpus of export results and shows what moved.
#
#   tools/golden_corpus/regenerate.sh [--write] [build-dir]
#
# Builds zeot_golden_generate and zeot_golden_diff in build-dir (build unless
# given; configure it first), runs the call set with the code as it is into
# <build-dir>/golden-new/corpus.bin, unpacks the committed fixture
# tests/golden/corpus.tar.xz into <build-dir>/golden-old and prints the diff
# summary: changed calls per export, outcome changes, changes per slot and the
# largest relative change per class of slots with its call. With --write the
# new corpus replaces the committed fixture (commit it with the summary in the
# message); without, nothing in the source tree changes.
#
# The same with --write: cmake --build build --target zeot_golden_regenerate
set -euo pipefail

write=0
if [ "${1:-}" = "--write" ]; then
    write=1
    shift
fi
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
fixture="$root/tests/golden/corpus.tar.xz"

cmake --build "$build" --target zeot_golden_generate zeot_golden_diff >/dev/null
rm -rf "$build/golden-new" "$build/golden-old"
mkdir -p "$build/golden-new" "$build/golden-old"
"$build/tools/golden_corpus/zeot_golden_generate" "$build/golden-new/corpus.bin"
echo
status=0
if [ -f "$fixture" ]; then
    (cd "$build/golden-old" && cmake -E tar xf "$fixture")
    "$build/tools/golden_corpus/zeot_golden_diff" "$build/golden-old/corpus.bin" \
        "$build/golden-new/corpus.bin" || status=$?
    if [ "$status" -gt 1 ]; then exit "$status"; fi
else
    echo "no committed fixture at $fixture"
fi
if [ "$write" -eq 1 ]; then
    # A fixed time stamp, so that the same corpus packs to the same archive.
    (cd "$build/golden-new" &&
        cmake -E tar cJf "$fixture" --mtime="2000-01-01 00:00:00 UTC" corpus.bin)
    echo "wrote $fixture ($(wc -c <"$fixture") bytes)"
elif [ "$status" -ne 0 ]; then
    echo "the answers moved; run with --write to replace $fixture"
fi
