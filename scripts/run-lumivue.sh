#!/usr/bin/env bash
# Installs what the tree needs, builds Lumivue and starts it on the default simulated camera.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --parallel "$(nproc)"
# Arguments go to Lumivue: a measurement file (".qmmk") given here opens in the running copy.
exec build/default/bin/Lumivue "$@"
