#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a short while
# (FUZZ_SECONDS, default 5) over a copy of its seed corpus.
# A crash, a sanitizer report or a hang fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-5}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DNETDECK_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/fuzz -j "$(nproc)"
shopt -s nullglob
fuzzers=(build/fuzz/tests/fuzz/fuzz_*)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
pids=()
for f in "${fuzzers[@]}"; do
  name=$(basename "$f")
  work="build/fuzz/corpus-run/$name"
  rm -rf "$work"; mkdir -p "$work"
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work/"
  ( "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="build/fuzz/$name-" "$work" \
      > "build/fuzz/$name.log" 2>&1 || { echo "fuzz: $name FAILED"; tail -40 "build/fuzz/$name.log"; exit 1; } ) &
  pids+=($!)
done
rc=0
for p in "${pids[@]}"; do wait "$p" || rc=1; done
[ $rc -eq 0 ] && echo "fuzz: ${#fuzzers[@]} targets ran ${seconds}s each, no crash"
exit $rc
