#!/usr/bin/env bash
# Writes the expectations of TestRoundTrip (tests/program/data/round_trip) with the
# program as it was at a commit, by default the last one before the XML readers were
# rewritten, over this checkout's fixtures. Run it after adding a fixture to the round
# trip (a new row of the product table needs none: the expectations name the editors that
# read each fixture, the test takes their product types from the tables, and the cases of
# a new type that have no expectation are run unchecked), then keep the expectations of
# what the program changed on purpose since that commit, which it writes back as they were:
#   tests/program/data/round_trip/snmp_trap/*snmp_trap_missing_attributes*
#   (a row without Enable loads unticked, as the compile leaves it out)
#
#   scripts/round-trip-expectations.sh [commit [test-commit]]
#
# Today's test hands each editor the run's state, which that program does not have, so the
# test built against it is the one of test-commit, by default its last version before the
# editors were handed the state. It knows only the editors it lists: to write those of an
# editor added since, commit a version of it that lists the editor on a branch of its own
# and give that commit as test-commit.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
commit="${1:-c4ed8da}"
test_commit="${2:-315297f}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
expectations="$top/tests/program/data/round_trip"

mkdir "$work/source"
git -C "$top" archive "$commit" | tar -x -C "$work/source"
git -C "$top" show "$test_commit:tests/program/TestRoundTrip.cpp" \
    >"$work/source/tests/program/TestRoundTrip.cpp"

# The test joins that commit's build without a change to its files: a project include
# adds it once every target is defined.
cat >"$work/include.cmake" <<EOF
cmake_language(DEFER DIRECTORY "\${CMAKE_SOURCE_DIR}" CALL include "$work/test.cmake")
EOF
cat >"$work/test.cmake" <<EOF
find_package(GTest REQUIRED)
add_executable(TestRoundTrip "\${CMAKE_SOURCE_DIR}/tests/program/TestRoundTrip.cpp")
target_include_directories(TestRoundTrip PRIVATE "\${CMAKE_SOURCE_DIR}/tests/support")
target_compile_definitions(TestRoundTrip PRIVATE TESSALINE_TEST_DATA_ROOT="$top/tests")
target_link_libraries(TestRoundTrip PRIVATE test_main_core GTest::gmock tables_can_core
    tables_bus_core mbus_network_core mbus_scan_core comm_settings_core)
EOF
cmake -S "$work/source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_PROJECT_INCLUDE="$work/include.cmake" >/dev/null
cmake --build "$work/build" --target TestRoundTrip -j "${JOBS:-3}"
QT_QPA_PLATFORM=offscreen TESSALINE_WRITE_ROUND_TRIP_GOLDEN="$expectations" \
    "$work/build/TestRoundTrip"

# That version of the test lists each reader of a fixture with its product types,
# "par_gen (0 12)", once for each set of types it read the fixture under; today's
# fixtures.tsv names each editor once, in the order it first read the fixture.
awk -F '\t' -v OFS='\t' '
    NR == 1 { sub(/ \(product types\)$/, ""); print; next }
    {
        count = split($3, readers, ", ")
        names = ""
        delete seen
        for (i = 1; i <= count; ++i) {
            name = readers[i]
            sub(/ \([^()]*\)$/, "", name)
            if (!(name in seen))
                names = names (names == "" ? "" : ", ") name
            seen[name] = 1
        }
        $3 = names
        print
    }' "$expectations/fixtures.tsv" >"$work/fixtures.tsv"
mv "$work/fixtures.tsv" "$expectations/fixtures.tsv"
