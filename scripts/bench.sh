#!/usr/bin/env bash
# Builds optimised and runs the benchmarks of what users wait for.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DKVT_BUILD_TESTS=OFF
"$root/build-bench/bench/kvt_bench" "$@"
"$root/build-bench/bench/kvt_mainwindow_bench" "$@"
"$root/build-bench/bench/kvt_win_bench" "$@"
"$root/build-bench/bench/kvt_control_bench" "$@"
"$root/build-bench/bench/kvt_acad_window_bench" "$@"
"$root/build-bench/bench/kvt_com_bench" "$@"
