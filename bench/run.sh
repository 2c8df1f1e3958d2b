#!/usr/bin/env bash
# Builds what the measurements need into build/, then runs the headless
# benchmarks (medians of repetitions; every ratio is taken within one run)
# and the start-up, memory and idle-CPU timing under Xvfb.
#   bash bench/run.sh [extra Google Benchmark flags]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target lastcherry lastcherry_bench bare_window first_frame
build/bench/lastcherry_bench --benchmark_repetitions=9 --benchmark_display_aggregates_only=true "$@"
/usr/bin/python3 bench/startup_timing.py --build build
