#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the main build, a
# ThreadSanitizer build of the link layer, and an AddressSanitizer +
# UndefinedBehaviorSanitizer build of the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

cmake -S . -B build-tsan -G Ninja -DVELMORA_TSAN=ON -DVELMORA_BENCH=OFF
cmake --build build-tsan -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 600

# Every report fails its test: ASan stops at the first error, UBSan is built
# without recovery. LeakSanitizer stays on: the suite leaks nothing, and Qt's
# own start-up allocations stay reachable, so no suppressions are needed.
cmake -S . -B build-asan -G Ninja -DVELMORA_ASAN=ON -DVELMORA_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS="halt_on_error=1 detect_leaks=1" \
UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600
