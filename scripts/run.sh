#!/usr/bin/env bash
# Installs what is needed, builds the application and starts it on the
# embedded simulated stick.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNETDECK_TESTS=OFF -DNETDECK_BENCH=OFF
cmake --build build/app -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Netdeck is built (build/app/netdeck), but this machine has no display to show its window on." >&2
  echo "Start it from a desktop session, or on a virtual display:" >&2
  echo "  xvfb-run -a -s \"-screen 0 1280x800x24\" build/app/netdeck --simulated-stick" >&2
  exit 1
fi
exec build/app/netdeck --simulated-stick "$@"
