#!/bin/sh
# Builds the fuzz targets with clang and runs each for a bounded time over its
# committed seed corpus. Any crash, hang or sanitizer report fails the run.
set -e
seconds=${FUZZ_SECONDS:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
CXX=clang++ cmake -S "$root" -B "$build" -DMORLIT_FUZZ=ON -DMORLIT_TESTS=OFF -DMORLIT_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
for target in "$build"/tests/fuzz/fuzz_*; do
  name=$(basename "$target")
  corpus="$root/tests/fuzz/corpus/$name"
  work=$(mktemp -d)
  echo "fuzzing $name for ${seconds}s"
  # New inputs go to a scratch folder, so the committed corpus stays as it is.
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/" \
    "$work" "$corpus" 2>"$work.log" || { tail -n 60 "$work.log"; exit 1; }
  grep -E '^stat::number_of_executed_units' "$work.log" || true
  rm -rf "$work" "$work.log"
done
