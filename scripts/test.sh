#!/usr/bin/env bash
# Installs what is missing, builds the suite twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
case "${1:-}" in
    -h | --help) echo "usage: scripts/test.sh   (builds build/ and build-asan/ and runs every test in both)"; exit 0 ;;
    ?*) echo "usage: scripts/test.sh" >&2; exit 2 ;;
esac
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/setup.sh

jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp
# setup.sh installed what the desktop session test needs: here it runs, never skips.
export OV_REQUIRE_DESKTOP=1
# So did it what the sync's tests need (Radicale, vdirsyncer, curl).
export OV_REQUIRE_SYNC_TOOLS=1

scripts/build.sh build
(cd build && ctest --no-tests=error --output-on-failure -j "$jobs")

scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DOV_SANITIZE=ON -DOV_BUILD_BENCHMARKS=OFF
(cd build-asan && ctest --no-tests=error --output-on-failure -j "$jobs")
