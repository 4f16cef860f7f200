#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as .clang-format says (a drift fails the run
# before anything is built, with the command that formats the files); builds LEXIVORN with its
# tests and benchmarks and runs every test; then builds it a second time with AddressSanitizer
# and UndefinedBehaviorSanitizer and runs every test again there.
# A sanitizer report (a memory error, undefined behaviour, a leak) ends the test that made it
# with a failure, and so fails the run. The build directories are build/ and build-asan/
# (LEXI_BUILD_DIR and LEXI_ASAN_BUILD_DIR choose others).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/check-format.sh
build=${LEXI_BUILD_DIR:-build}
asan=${LEXI_ASAN_BUILD_DIR:-build-asan}
jobs=$(nproc)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$jobs"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs")

# Unoptimized, so that the second build is quick; the checks do not depend on optimization.
started=$SECONDS
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$sanitizers" -DLEXI_PACKAGE_TEST=OFF \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$asan" -j"$jobs"
# Leaks are looked for at the end of every test program; tests/lsan.supp names the few that
# Qt itself leaves. Full stacks, so that the suppressions can match inside Qt.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
echo "sanitizer build: $((SECONDS - started)) s"
# The test runner's summary stays the last thing the run prints.
(cd "$asan" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs")
