#!/usr/bin/env bash
# Writes the expectations of TestRoundTrip (tests/program/data/round_trip) with the
# program as it was at a commit, by default the last one before the XML readers were
# rewritten: the test of this checkout is built against that commit's code in a
# temporary folder and run over this checkout's fixtures. Run it after adding a
# fixture or an editor to the round trip (a new row of the product table needs none: the
# expectations name the editors that read each fixture, the test takes their product types
# from the tables, and the cases of a new type that have no expectation are run unchecked),
# then keep the expectations of what the program changed on purpose since that commit,
# which it writes back as they were:
#   tests/program/data/round_trip/snmp_trap/*snmp_trap_missing_attributes*
#   (a row without Enable loads unticked, as the compile leaves it out)
#
#   scripts/round-trip-expectations.sh [commit]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
commit="${1:-c4ed8da}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir "$work/source"
git -C "$top" archive "$commit" | tar -x -C "$work/source"
cp "$top/tests/program/TestRoundTrip.cpp" "$work/source/tests/program/"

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
QT_QPA_PLATFORM=offscreen \
    TESSALINE_WRITE_ROUND_TRIP_GOLDEN="$top/tests/program/data/round_trip" \
    "$work/build/TestRoundTrip"
