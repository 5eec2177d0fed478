#!/usr/bin/env bash
# Builds the camera library's capture tests with ThreadSanitizer and runs them (label
# usbcam_capture); any race report fails the run. The build shares the ThreadSanitizer tree of
# scripts/test-driver-tsan.sh, so what both need (driver, kernel and USB layers, the camera
# library) is built once.
#   scripts/test-capture-tsan.sh     (build folder: build/tsan-driver, or TSAN_BUILD_DIR;
#                                     JOBS=n limits the jobs)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TSAN_BUILD_DIR:-build/tsan-driver}
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMIVUE_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
    >/dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" \
    --target Pixusb pixlynx_capture_tests pixlynx_capture_large_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$build" -L '^usbcam_capture$' --output-on-failure \
    --parallel "${JOBS:-$(nproc)}"
