#!/usr/bin/env bash
# Installs what the tree needs, builds Lumivue and starts it on the default simulated camera.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --parallel "$(nproc)"
if [ ! -x build/default/bin/Lumivue ]; then
  echo "Lumivue is not built yet: the program itself is still to come." >&2
  exit 1
fi
exec build/default/bin/Lumivue "$@"
