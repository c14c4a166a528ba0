#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build folder of their own and runs each
# one for a bounded time from a copy of its seeds in fuzz/corpus/<target>/ (the
# committed seeds never grow). A crash, a sanitizer report, a leak or an input slower
# than the timeout fails the run; the input that did it is kept in <build>/artifacts/.
#
# Environment: FUZZ_BUILD_DIR (default build-fuzz beside the sources), FUZZ_SECONDS per
# target (default 5), FUZZ_MAX_LEN bytes per input (default 16384), FUZZ_JOBS for the
# build. Arguments, if any, name the targets to run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-5}"
maxLen="${FUZZ_MAX_LEN:-16384}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DTESSALINE_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target fuzzers ${FUZZ_JOBS:+-j "$FUZZ_JOBS"}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The targets keep their files under TMPDIR; a target that crashes cannot clean up.
export TMPDIR="$work/tmp"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
mkdir -p "$TMPDIR" "$build/artifacts"

# The targets that read XML (those whose seeds hold an element) get a dictionary: XML's
# own tokens, and the element and attribute names of the program's files, taken from the
# seeds and the tests' files so that it follows the formats as they grow.
dict="$work/xml.dict"
{
    printf '%s\n' '"<?xml version=\"1.0\"?>"' '" encoding=\"UTF-8\""' '" encoding=\"UTF-16\""' \
        '" encoding=\"UTF-32\""' '" encoding=\"UCS-2\""' '" encoding=\"EUC-JP\""' \
        '" encoding=\"Shift_JIS\""' '" encoding=\"ISO-2022-JP\""' '"\x00\x00\xFE\xFF"' \
        '" encoding=\"windows-1252\""' '" standalone=\"yes\""' '"<!--"' '"-->"' '"<![CDATA["' \
        '"]]>"' '"<!DOCTYPE"' '"<!ENTITY"' '"<!ATTLIST"' '"<?"' '"?>"' '"</"' '"/>"' '"=\""' \
        '"&amp;"' '"&lt;"' '"&gt;"' '"&quot;"' '"&apos;"' '"&#"' '"&#x"' '"\x0D\x0A"' \
        '"\xEF\xBB\xBF"' '"\xFF\xFE"' '"\xFE\xFF"' '"SW_VERSION = "'
    find "$root/fuzz/corpus" "$root"/tests/*/data -type f \( -name '*.xml' -o -name '*.txt' \) \
        -exec cat {} + | grep -aoE '<[A-Za-z_][A-Za-z0-9_.:-]*|[A-Za-z_][A-Za-z0-9_.:-]*="' |
        sed -E 's/^<//; s/="$//' | sort -u | sed 's/.*/"&"/'
} >"$dict"

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for dir in "$root"/fuzz/corpus/*/; do
        targets+=("$(basename "$dir")")
    done
fi

failed=()
passed=0
for target in "${targets[@]}"; do
    corpus="$work/corpus/$target"
    mkdir -p "$corpus"
    cp "$root/fuzz/corpus/$target"/* "$corpus"/
    log="$work/$target.log"
    dictOption=()
    if grep -qaE '<[A-Za-z_]' "$corpus"/*; then
        dictOption=(-dict="$dict")
    fi
    if "$build/fuzz/$target" "${dictOption[@]}" -max_total_time="$seconds" -max_len="$maxLen" -timeout=10 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
        "$corpus" >"$log" 2>&1; then
        passed=$((passed + 1))
        echo "$target: $(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs, no finding"
    else
        failed+=("$target")
        echo "$target: FAILED"
        tail -n 60 "$log"
    fi
done

echo "fuzz: ${passed} passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
