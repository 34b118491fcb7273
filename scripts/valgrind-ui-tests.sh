#!/usr/bin/env bash
# Runs the UI tests under valgrind. The sanitizer build cannot see faults
# inside Qt (a menu freed while it still runs, say); valgrind can.
#
#   scripts/valgrind-ui-tests.sh [GTEST_FILTER]
#
# Builds a Debug tree without sanitizers in build-vg/ first. Code made by
# the regular-expression compiler at run time reads whole words past the
# end of a string and cannot be told from a fault, so it is turned off;
# tests/valgrind/qt.supp holds what Qt does on purpose. Exits non-zero on
# any other error.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-vg -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNIMBULON_SANITIZE=OFF -DNIMBULON_BENCH=OFF >/dev/null
cmake --build build-vg -j "$(nproc 2>/dev/null || echo 2)"
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
export QT_QPA_PLATFORM=offscreen NIMBULON_SETTINGS="$settings/ui-tests.ini" QT_ENABLE_REGEXP_JIT=0
exec valgrind --error-exitcode=1 --child-silent-after-fork=yes \
  --suppressions=tests/valgrind/qt.supp --num-callers=30 \
  build-vg/bin/ui_tests --gtest_filter="${1:-*}"
