#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNETDECK_SANITIZE=ON
cmake --build build/test -j "$jobs"
bash scripts/fuzz.sh
cd build/test
# The credential-store tests need a session bus with an unlocked keyring.
# Several tests drive real threads against the simulated stick with scaled
# timers: leave them some headroom rather than running one per core.
test_jobs=$(( jobs > 8 ? 8 : jobs ))
bash ../../scripts/with-keyring.sh ctest --output-on-failure -j "$test_jobs" --timeout 300 "$@"
