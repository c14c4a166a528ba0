#!/usr/bin/env bash
# Writes tests/compiler/data/rows/<type>.fields, what each product row compiles from a new
# configuration block by block and field by field, with the program as this checkout builds
# it. Run it for a new row, or after a change meant to alter what a row compiles; review the
# difference (git diff) before keeping it: TestRowFields holds every row to these files.
#
#   scripts/write-row-fields.sh [build folder, default build-test]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build-test}"
rows="$top/tests/compiler/data/rows"

cmake --build "$build" --target TestRowFields
mkdir -p "$rows"
TESSALINE_WRITE_ROW_FIELDS="$rows" QT_QPA_PLATFORM=offscreen \
    "$build/tests/compiler/TestRowFields" --gtest_filter='RowFieldsTest.*'
git -C "$top" status --short -- "$rows"
