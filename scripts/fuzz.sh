#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a
# while: fuzz.sh [target...] [--seconds N]   (targets: xlsx xls registry ini
# exe_version library_file acad control_menu control_catalogue acad_copydata
# saved_state bound_state control_texts control_windows acad_files lt_dde;
# default all, 300 seconds each).
# Exits non-zero when a target reports a crash, a leak, a
# time-out or memory past the limit. Not part of the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=300
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(xlsx xls registry ini exe_version library_file acad control_menu control_catalogue
  acad_copydata saved_state bound_state control_texts control_windows acad_files lt_dde)

"$root/scripts/setup.sh" fuzz
build="$root/build-fuzz"
generator=()
command -v ninja >/dev/null && [ ! -f "$build/CMakeCache.txt" ] && generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVT_FUZZ=ON \
  -DKVT_BUILD_TESTS=OFF -DKVT_BUILD_BENCHMARKS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/%/_fuzz}"

# Seeds: the kept corpus of each target and the test workbooks.
declare -A seeds=(
  [xlsx]="$root/fuzz/corpus/xlsx $root/tests/data/hostile"
  [xls]="$root/fuzz/corpus/xls"
  [registry]="$root/fuzz/corpus/registry"
  [ini]="$root/fuzz/corpus/ini"
  [exe_version]="$root/fuzz/corpus/exe_version"
  [library_file]="$root/fuzz/corpus/library_file"
  [acad]="$root/fuzz/corpus/acad"
  [control_menu]="$root/fuzz/corpus/control_menu"
  [control_catalogue]="$root/fuzz/corpus/control_catalogue"
  [acad_copydata]="$root/fuzz/corpus/acad_copydata"
  [saved_state]="$root/fuzz/corpus/saved_state"
  [bound_state]="$root/fuzz/corpus/saved_state"
  [control_texts]="$root/fuzz/corpus/control_texts"
  [control_windows]="$root/fuzz/corpus/control_windows"
  [acad_files]="$root/fuzz/corpus/acad_files"
  [lt_dde]="$root/fuzz/corpus/lt_dde"
)
# A child that runs out of memory gets no memory rather than an abort.
export ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  work="$build/work/$t"
  artifacts="$build/artifacts/$t/"
  mkdir -p "$corpus" "$work" "$artifacts"
  echo "== $t: $seconds s"
  result=0
  # shellcheck disable=SC2086
  KVT_FUZZ_DIR="$work" "$build/fuzz/${t}_fuzz" "$corpus" ${seeds[$t]} \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=60 -max_len=131072 \
    -artifact_prefix="$artifacts" -print_final_stats=1 >"$build/$t.log" 2>&1 || result=$?
  grep -E "^#[0-9]+ +DONE|ERROR|SUMMARY|stat::(number_of_executed_units|peak_rss_mb)" "$build/$t.log" || true
  if [ "$result" -ne 0 ]; then
    echo "== $t: FAILED (exit $result), see $build/$t.log and $artifacts"
    status=1
  else
    echo "== $t: no crash, leak, time-out or memory past the limit"
  fi
done
exit $status
