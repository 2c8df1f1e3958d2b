#!/usr/bin/env bash
# Builds what the measurements need into build/, then runs the headless
# benchmarks (medians of repetitions; every ratio is taken within one run)
# and the start-up, memory and idle-CPU timing under Xvfb, with the
# machine's load average before and after: on a busy machine every figure
# is slower.
#   bash bench/run.sh [extra Google Benchmark flags]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target lastcherry lastcherry_bench bare_window first_frame
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
build/bench/lastcherry_bench --benchmark_repetitions=9 --benchmark_display_aggregates_only=true "$@"
/usr/bin/python3 bench/startup_timing.py --build build
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
