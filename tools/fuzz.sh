#!/usr/bin/env bash
# Fuzzes each of the eight C exports with libFuzzer for a bounded time, from
# its committed seed corpus (fuzz/corpus/<EXPORT>/), with AddressSanitizer and
# UndefinedBehaviorSanitizer. Any crash, sanitizer report, leak, broken answer
# rule (fuzz/fuzz_call.hpp) or single call running longer than 10 s fails the
# run. Then every input kept (the corpus grown by the run, and the inputs
# libFuzzer reported as slow) is replayed once to report the slowest call.
#
# Environment:
#   ZEOT_FUZZ_SECONDS  fuzzing time per export in seconds (default 30)
#   ZEOT_FUZZ_EXPORTS  the exports to fuzz, space-separated (default all eight)
#   ZEOT_FUZZ_BUILD    build directory (default build-fuzz)
#
# Inputs found are kept in <build>/run/<EXPORT>/ (corpus/, artifacts/, the
# fuzzer's log); the committed corpus is never written to.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh

seconds="${ZEOT_FUZZ_SECONDS:-30}"
exports="${ZEOT_FUZZ_EXPORTS:-HTZEOT THZEOT TSZEOT TLZEOT PLZEOT BUBZEOT BUBTZEOT DEWZEOT}"
build="${ZEOT_FUZZ_BUILD:-build-fuzz}"

CC=clang-14 CXX=clang++-14 cmake -S fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEOT_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

# Every sanitizer report aborts, which libFuzzer reports as a crash.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
slowest_ms=-1
slowest_what=""
for name in $exports; do
    lower=$(echo "$name" | tr '[:upper:]' '[:lower:]')
    fuzzer="$build/fuzz_$lower"
    run="$build/run/$name"
    rm -rf "$run"
    mkdir -p "$run/corpus" "$run/artifacts"
    status=0
    # New inputs go to the first corpus folder (the run's own); -timeout makes
    # a call over 10 s a failure; -report_slow_units keeps calls over 1 s.
    "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=512 \
        -report_slow_units=1 -print_final_stats=1 -artifact_prefix="$run/artifacts/" \
        "$run/corpus" "fuzz/corpus/$name" >"$run/fuzz.log" 2>&1 || status=$?
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/fuzz.log" | tail -n 1)
    if [ "$status" -ne 0 ]; then
        echo "FAIL $name: libFuzzer exited with $status; the last lines of $run/fuzz.log:"
        tail -n 40 "$run/fuzz.log"
        echo "inputs kept in $run/artifacts/:"
        ls -l "$run/artifacts/"
        failed+=("$name")
        continue
    fi

    # Replay every input kept, one call each, for the slowest one.
    mapfile -t inputs < <(find "$run/corpus" "fuzz/corpus/$name" "$run/artifacts" -type f)
    "$fuzzer" -timeout=10 -rss_limit_mb=2048 "${inputs[@]}" >"$run/replay.log" 2>&1 || {
        echo "FAIL $name: replaying the corpus failed; see $run/replay.log"
        tail -n 40 "$run/replay.log"
        failed+=("$name")
        continue
    }
    ms=0
    file=""
    read -r ms file < <(sed -n 's/^Executed \(.*\) in \([0-9]*\) ms$/\2 \1/p' "$run/replay.log" |
                        sort -n | tail -n 1) || true
    echo "ok   $name: ${execs:-?} calls in ${seconds} s, ${#inputs[@]} inputs kept," \
         "slowest call ${ms} ms ($file)"
    if [ "$ms" -gt "$slowest_ms" ]; then
        slowest_ms=$ms
        slowest_what="$name, $file"
    fi
done

if [ "${#failed[@]}" -ne 0 ]; then
    echo "fuzzing failed for: ${failed[*]}"
    exit 1
fi
echo "fuzzing passed; slowest call ${slowest_ms} ms ($slowest_what)"
