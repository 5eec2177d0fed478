#!/usr/bin/env bash
# Builds the camera library's capture tests and its pixel pipeline tests with ThreadSanitizer
# and runs them (labels usbcam_capture and usbcam_pipeline: the capture thread, and the strip
# pool that cuts frames over worker threads; the pipeline's checks of every colour value run no
# threads and are left to the other builds), the focus scan's storing, saving thread and frame
# requests at once and the focus and firmware threads stopped by a close (label usbcam_focus),
# the FPGA camera core's setters while it streams with its register writer (FpgaCoreStreamTest
# of label usbcam_library), the F-series white balance on the capture thread with its gain
# writer while the host changes settings and closes the camera (FSeriesBalanceStreamTest of label
# usbcam_library), the YUV camera's setters while it streams with its white balance and auto
# exposure on (YuvCameraStreamTest of label usbcam_library), the microscope family's parameter
# setters while the capture thread applies the camera's status words to the same block
# (MicroVxAdjustTest.SettersDuring of label usbcam_library), the grab worker of the camera that
# halves a double-size window with frames fetched from the host's thread and its stop while the
# camera is lost (CQM50CTest of
# label usbcam_library), then the counting engine's measuring worker, waited for and deleted
# while it measures (the CIMGCount tests of label outside_tallykit), then the TWAIN adapter's
# tests on the simulated camera (the LiveAdapter tests of label
# twain_adapter: the library's callbacks come from its capture thread and must reach the
# adapter only through its window), then the GigE library's
# live path and trigger workers (label netlynx_live), then the media layer's streaming tests
# (label dshow_stream: graphs run, stopped and torn down while frames stream), then Lumivue's
# start-up loading thread (StartupLoadingTest of label app_shell), then Lumivue's GigE camera
# burning its lines into Netlynx's frames while the user-interface thread changes them
# (GigEFrameRace of label app_camera); any race report fails the
# run, but for races with a frame inside Qt's own libraries in the adapter's and the loading
# tests (scripts/tsan.supp). The adapter's preview test and the GigE window tests stay out:
# reading a window back renders through Qt's thread pool, which ThreadSanitizer cannot see
# into (the system's Qt is not instrumented). The build shares the ThreadSanitizer tree of
# scripts/test-driver-tsan.sh, so what both need (driver, kernel and USB layers, the camera
# library) is built once.
#   scripts/test-capture-tsan.sh     (build folder: build/tsan-driver, or TSAN_BUILD_DIR;
#                                     JOBS=n limits the jobs)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TSAN_BUILD_DIR:-build/tsan-driver}
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMIVUE_BUILD_BENCH=OFF -DLUMIVUE_WERROR=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
    >/dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" \
    --target Pixusb pixlynx_capture_tests pixlynx_capture_large_tests pixlynx_pipeline_tests \
             pixlynx_focus_tests pixlynx_model_export_tests pixlynx_models_tests tallykit_tests \
             pixtwain_live_tests netlynx_live_tests platform_dshow_stream_tests lumivue_shell_tests \
             lumivue_camera_gige_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$build" -L '^usbcam_capture$' --output-on-failure \
    --parallel "${JOBS:-$(nproc)}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$build" -L '^usbcam_pipeline$' -E 'AllInputs' --output-on-failure \
    --parallel "${JOBS:-$(nproc)}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$build" -L '^usbcam_focus$' -R 'ThreeThreads|Closing' --output-on-failure \
    --parallel "${JOBS:-$(nproc)}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$build" -L '^usbcam_library$' \
    -R '^(FpgaCoreStreamTest\.SettersDuring|FSeriesBalanceStreamTest\.|YuvCameraStreamTest\.|MicroVxAdjustTest\.SettersDuring)' \
    --output-on-failure --parallel "${JOBS:-$(nproc)}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$build" -L '^usbcam_library$' \
    -R '^CQM50CTest\.(LiveFramesFetched|GrabWorkerEndsOnTheStop)' --output-on-failure
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$build" -L '^outside_tallykit$' -R '^CIMGCount\.Measuring|^CIMGCount\.Deleting' \
    --output-on-failure --parallel "${JOBS:-$(nproc)}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp" \
    ctest --test-dir "$build" -L '^twain_adapter$' -R '^LiveAdapter\.' \
    -E 'ThePreviewShowsTheCamera' --output-on-failure --parallel "${JOBS:-$(nproc)}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$build" -L '^netlynx_live$' -E 'TheWindowsBackingImage|TheWindowTheirTopBits' \
    --output-on-failure --parallel "${JOBS:-$(nproc)}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$build" -L '^dshow_stream$' --output-on-failure
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp" \
    ctest --test-dir "$build" -L '^app_shell$' -R '^StartupLoadingTest\.' --output-on-failure \
    --parallel "${JOBS:-$(nproc)}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp" \
    ctest --test-dir "$build" -L '^app_camera$' -R '^GigEFrameRace\.' --output-on-failure
