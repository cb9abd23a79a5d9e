#!/usr/bin/env bash
# Installs what is needed, builds the application and starts it on the
# simulated stick.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNETDECK_TESTS=OFF -DNETDECK_BENCH=OFF
cmake --build build/app -j "$(nproc)"
if [ -x build/app/netdeck ]; then
  exec build/app/netdeck "$@"
fi
echo "The application window is not built yet; starting the simulated stick on its own."
echo "Its port path is printed below; talk to it with: socat - <port>,raw,echo=0"
exec build/app/stick/netdeck-stick /tmp
