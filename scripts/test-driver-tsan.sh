#!/usr/bin/env bash
# Builds the USB driver, the kernel layer and the USB layer with ThreadSanitizer and runs their
# tests, and the auto-exposure, white-balance and hot-plug tests of the camera library; any race
# report fails the run.
#   scripts/test-driver-tsan.sh     (build folder: build/tsan-driver; JOBS=n limits the jobs)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/tsan-driver
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMIVUE_BUILD_BENCH=OFF -DLUMIVUE_WERROR=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
    >/dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" \
    --target Pixusb pixusb_tests platform_wdm_tests platform_usb_tests \
             pixlynx_exposure_tests pixlynx_exposure_export_tests pixlynx_hotplug_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$build" -L 'pixusb|platform_wdm|platform_usb|usbcam_exposure|usbcam_hotplug' \
    --output-on-failure \
    --parallel "${JOBS:-$(nproc)}"
