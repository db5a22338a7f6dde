#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a
# while: fuzz.sh [target...] [--seconds N]   (targets: xlsx xls registry ini
# exe_version library_file library_trial acad control_menu control_catalogue acad_copydata
# saved_state bound_state control_texts control_windows acad_files lt_dde;
# default all, 300 seconds each).
# Exits non-zero when a target reports a crash, a leak, a
# time-out or memory past the limit, and when a target's artifacts folder
# holds a crash, leak, time-out or out-of-memory file whose fault is not one
# listed as known in fuzz/corpus/TARGET.known (each file is replayed and
# named by the fault it reproduces). Not part of the tests.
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
[ ${#targets[@]} -gt 0 ] || targets=(xlsx xls registry ini exe_version library_file library_trial acad control_menu control_catalogue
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
  [library_trial]="$root/fuzz/corpus/library_trial"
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

# fault_of BINARY FILE: the fault a file libFuzzer left reproduces, named by
# the first sanitizer report its replay gives in any of its processes (the
# child process of the isolated legacy-workbook reader included, whose own
# output goes nowhere): "<kind> in <function> from <caller>" (the function or
# library of the frame below), or "timeout", "out-of-memory", "not reproduced".
# That child sets its crash signals back to ending it at once; in the replay
# the sanitizer keeps its own handler, so that a child ending on a signal
# (a read past a buffer of the library that runs off the heap, where the
# fuzzing run met it at a checked call) is reported and named too.
fault_of() {
  local bin=$1 file=$2 logs report
  logs=$(mktemp -d)
  ASAN_OPTIONS="$ASAN_OPTIONS:allow_user_segv_handler=0:log_path=$logs/report" \
    UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$logs/report" \
    KVT_FUZZ_DIR="$logs" timeout 300 "$bin" -timeout=60 -rss_limit_mb=2048 "$file" >"$logs/run.txt" 2>&1 || true
  report=$(grep -lE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$logs"/report.* 2>/dev/null | head -1)
  if [ -n "$report" ]; then
    awk '
      /ERROR: AddressSanitizer:/ && !kind { k = $0; sub(/.*ERROR: AddressSanitizer: /, "", k); sub(/ (on|at) .*/, "", k); sub(/ \(.*/, "", k); kind = k }
      /ERROR: LeakSanitizer:/ && !kind { kind = "memory leak" }
      /runtime error:/ && !kind { kind = "runtime error" }
      /^ *#[0-9]+ / && kind && n < 2 {
        f = ""
        if (match($0, / in [^ ]+/)) f = substr($0, RSTART + 4, RLENGTH - 4)
        else if (match($0, /\([^()+]+\+0x/)) { f = substr($0, RSTART + 1, RLENGTH - 4); sub(/.*\//, "", f) }
        frame[n++] = f
      }
      END { if (kind) printf "%s in %s from %s\n", kind, frame[0], frame[1] }' "$report"
  elif grep -q "ERROR: libFuzzer: timeout" "$logs/run.txt"; then echo "timeout"
  elif grep -q "ERROR: libFuzzer: out-of-memory" "$logs/run.txt"; then echo "out-of-memory"
  else echo "not reproduced"; fi
  rm -rf "$logs"
}
export -f fault_of

# report_artifacts TARGET: every crash, leak, time-out and out-of-memory file
# in the target's artifacts folder, with the fault it reproduces; returns
# non-zero unless every one is a known fault of the target, listed a line
# each (lines starting with "#" are comments) in fuzz/corpus/TARGET.known.
report_artifacts() {
  local t=$1 dir="$build/artifacts/$1" known="$root/fuzz/corpus/$1.known" files faults unknown=0 line
  mapfile -t files < <(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | sort)
  [ ${#files[@]} -gt 0 ] || return 0
  echo "== $t: ${#files[@]} file(s) in $dir, replayed to name their faults"
  mapfile -t faults < <(printf '%s\0' "${files[@]}" |
    xargs -0 -P 3 -I{} bash -c 'printf "%s\t%s\n" "$(basename "$2")" "$(fault_of "$1" "$2")"' _ "$build/fuzz/${t}_fuzz" {} |
    sort)
  for line in "${faults[@]}"; do
    local fault=${line#*$'\t'}
    if [ -f "$known" ] && grep -qxF -- "$fault" <(grep -v '^#' "$known"); then
      echo "   ${line%%$'\t'*}: $fault (a known fault, $known)"
    else
      echo "   ${line%%$'\t'*}: $fault -- NOT a known fault"
      unknown=1
    fi
  done
  return $unknown
}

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
  artifacts_known=0 artifact_files=$(find "$artifacts" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  report_artifacts "$t" || artifacts_known=$?
  if [ "$result" -ne 0 ]; then
    echo "== $t: FAILED (exit $result), see $build/$t.log and $artifacts"
    status=1
  elif [ "$artifacts_known" -ne 0 ]; then
    echo "== $t: FAILED: files of faults not known in $artifacts"
    status=1
  elif [ "$artifact_files" -gt 0 ]; then
    echo "== $t: only the known faults above"
  else
    echo "== $t: no crash, leak, time-out or memory past the limit"
  fi
done
exit $status
