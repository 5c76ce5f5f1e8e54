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
# largest relative change per class of slots with its call.
#
# Where the build holds a Windows DLL and its wine is installed (wine for
# zeot32.dll, wine64 for zeot64.dll), the DLL then replays the new corpus
# under wine and its own answers for the calls where they differ in the last
# bits (its math library rounds differently) become its Windows overlay,
# golden-new/win32-overlay.bin or win64-overlay.bin, summarised against the
# committed one the same way. Without the DLL the committed overlay is kept.
#
# With --write the new corpus and overlay replace the committed fixture
# (commit it with the summary in the message); without, nothing in the source
# tree changes.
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
# The plain x86-64 code paths of glibc's math functions, as the tests replay
# them (tests/golden/CMakeLists.txt).
export GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4

cmake --build "$build" --target zeot_golden_generate zeot_golden_diff >/dev/null
rm -rf "$build/golden-new" "$build/golden-old"
mkdir -p "$build/golden-new" "$build/golden-old"
"$build/tools/golden_corpus/zeot_golden_generate" "$build/golden-new/corpus.bin"
if [ -f "$fixture" ]; then
    (cd "$build/golden-old" && cmake -E tar xf "$fixture")
fi

# overlay <bits> <Windows build folder> <target> <wine> <wine prefix> <WINEARCH or "">
overlay() {
    local bits="$1" windows="$2" target="$3" wine="$4" prefix="$5" arch="$6"
    if [ -f "$windows/zeot${bits}_golden_check.exe" ] && [ -n "$wine" ]; then
        cmake --build "$build" --target "$target" >/dev/null
        echo
        echo "zeot${bits}.dll under wine:"
        (cd "$windows" &&
            env WINEPREFIX="$prefix" ${arch:+WINEARCH=$arch} WINEDEBUG=-all \
                WINEDLLOVERRIDES="mscoree,mshtml=" \
                "$wine" "zeot${bits}_golden_check.exe" --max-reports=0 \
                --write-overlay="../golden-new/win${bits}-overlay.bin" "zeot${bits}.dll" \
                ../golden-new/corpus.bin | tail -n 2) || true
    elif [ -f "$build/golden-old/win${bits}-overlay.bin" ]; then
        echo "no zeot${bits}.dll or its wine in $build: the committed win${bits} overlay is kept"
        cp "$build/golden-old/win${bits}-overlay.bin" "$build/golden-new/win${bits}-overlay.bin"
    fi
}
wine32="$(command -v wine || true)"
wine64=""
for w in /usr/lib/wine/wine64 /usr/lib64/wine/wine64 "$(command -v wine64 || true)"; do
    if [ -n "$w" ] && [ -x "$w" ]; then wine64="$w"; break; fi
done
overlay 32 "$build/windows" zeot_windows "$wine32" "$build/wine-prefix" ""
overlay 64 "$build/windows64" zeot_windows64 "$wine64" "$build/wine-prefix64" win64

status=0
for file in corpus.bin win32-overlay.bin win64-overlay.bin; do
    [ -f "$build/golden-new/$file" ] || continue
    echo
    echo "== $file =="
    if [ -f "$build/golden-old/$file" ]; then
        s=0
        "$build/tools/golden_corpus/zeot_golden_diff" "$build/golden-old/$file" \
            "$build/golden-new/$file" || s=$?
        if [ "$s" -gt 1 ]; then exit "$s"; fi
        if [ "$s" -ne 0 ]; then status=1; fi
    else
        echo "no committed $file"
        status=1
    fi
done

if [ "$write" -eq 1 ]; then
    # A fixed time stamp, so that the same corpus packs to the same archive.
    files=(corpus.bin)
    [ -f "$build/golden-new/win32-overlay.bin" ] && files+=(win32-overlay.bin)
    [ -f "$build/golden-new/win64-overlay.bin" ] && files+=(win64-overlay.bin)
    (cd "$build/golden-new" &&
        cmake -E tar cJf "$fixture" --mtime="2000-01-01 00:00:00 UTC" "${files[@]}")
    echo "wrote $fixture ($(wc -c <"$fixture") bytes)"
elif [ "$status" -ne 0 ]; then
    echo "the answers moved; run with --write to replace $fixture"
fi
