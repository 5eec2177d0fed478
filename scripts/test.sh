#!/usr/bin/env bash
# Installs what the tree needs, builds every deliverable and test, and runs every test.
#   scripts/test.sh          normal build (build/default)
#   scripts/test.sh --asan   AddressSanitizer + UndefinedBehaviorSanitizer build (build/asan)
set -euo pipefail
cd "$(dirname "$0")/.."

preset=default
case "${1:-}" in
  --asan) preset=asan ;;
  "") ;;
  *) echo "usage: $0 [--asan]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "$jobs"
ctest --preset "$preset" --parallel "$jobs"
if [ "$preset" = asan ]; then
  # The pixel kernels again with their fast paths forced off, so the scalar twins run under
  # the sanitizers too, and the USB camera library's kernels once more held to their SSE2
  # forms.
  LUMIVUE_SCALAR_PIXELS=1 PIXLYNX_SCALAR_PIXELS=1 NETLYNX_SCALAR_PIXELS=1 \
    ctest --preset "$preset" --parallel "$jobs" -L 'platform_gdi|usbcam_pipeline|netlynx_pixels'
  PIXLYNX_SSE2_PIXELS=1 ctest --preset "$preset" --parallel "$jobs" -L 'usbcam_pipeline'
fi
