#!/usr/bin/env bash
# The two commands of the quick start:
#   ./dev.sh run    install what is missing, build, start Nimbulon on the samples
#   ./dev.sh test   install what is missing, build with sanitizers, run every test
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)

case "${1:-}" in
  run)
    scripts/install-deps.sh
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIMBULON_TESTS=OFF -DNIMBULON_BENCH=OFF
    cmake --build build -j "$jobs"
    shift
    exec scripts/start-with-samples.sh build "$@"
    ;;
  test)
    scripts/install-deps.sh
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNIMBULON_SANITIZE=ON -DNIMBULON_BENCH=OFF
    cmake --build build-test -j "$jobs"
    cd build-test
    exec ctest --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: ./dev.sh run | ./dev.sh test" >&2
    exit 2
    ;;
esac
