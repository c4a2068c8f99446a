#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the main build, a
# ThreadSanitizer build of the link layer, and an AddressSanitizer +
# UndefinedBehaviorSanitizer build of the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

stage() { printf '\n== stage %s/3: %s ==\n\n' "$1" "$2"; }

stage 1 "main build and the whole suite (build)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

stage 2 "ThreadSanitizer build of the link layer (build-tsan)"
cmake -S . -B build-tsan -G Ninja -DVELMORA_TSAN=ON -DVELMORA_BENCH=OFF
cmake --build build-tsan -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 600

# Every report fails its test: ASan stops at the first error, UBSan is built
# without recovery. LeakSanitizer stays on: the suite leaks nothing of its
# own; the suppressions file holds only the D-Bus library's one leak, which
# a run that reaches the desktop bus (the real window) reports at its end.
stage 3 "AddressSanitizer and UndefinedBehaviorSanitizer build of the whole suite (build-asan)"
cmake -S . -B build-asan -G Ninja -DVELMORA_ASAN=ON -DVELMORA_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS="halt_on_error=1 detect_leaks=1" \
UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600
