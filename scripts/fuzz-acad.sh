#!/usr/bin/env bash
# Fuzzes the AutoCAD stand-in's command line (what it makes of any received
# bytes, and the DXF and script written from it) with libFuzzer, built by
# Debian's clang with AddressSanitizer and UndefinedBehaviorSanitizer.
#   fuzz-acad.sh [SECONDS]   (default 300)
# The corpus is kept in build-fuzz/acad-corpus between runs; a crash leaves
# its input in build-fuzz/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}
"$root/scripts/setup.sh"
out="$root/build-fuzz"
corpus="$out/acad-corpus"
mkdir -p "$out" "$corpus"

clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -ffp-contract=off -I"$root/standin" -I"$root/platform" \
  "$root/tests/standin/commandline_fuzz.cpp" "$root"/standin/acad/*.cpp "$root/platform/runtime/cp932.cpp" \
  -o "$out/acad_commandline_fuzz"

# Seeds: the command forms the drawings send (transactions cut at byte 0).
seed() { printf '%b' "$2" > "$corpus/$1"; }
seed line '\x00LINE 0,0 1500,-3000 \r\x00LINE 0,0,500 50000,0,250 \r'
seed circle '\x00CIRCLE\r\x00100.5,20 3500\r\x003500\r'
seed ellipse '\x00ellipse\r\x00c\r\x0020000,13000 20100,13000 20000,13500\r'
seed rectang '\x00rectang\r\x00-500,0 500,2000\r'
seed colour '\x00_cecolor\rRed\r\x00_cecolor\r\r'
seed text '\x01DTEXT \r\x00\r\r\x00-40000,+2500\r\x001500\r\x0090\r\x00\xe5\x9c\xb0\xe7\x9b\xa4\xe9\xab\x98\r\x00\r\r'
seed pline '\x00PLINE\r\x000,0\r\x00w\r\x00500\r\x000\r\x001000,0\r\r\x00PLINE 0,0 5,0 \r'
seed donut '\x00_donut\r\x00450 0.1 5,5\r\r'
seed cancel '\x00LINE 0,0 1,1 2,2\x1b\x00CIRCLE\r0,0\x03'

cd "$out"
ASAN_OPTIONS=detect_leaks=1 "$out/acad_commandline_fuzz" -max_total_time="$seconds" -max_len=4096 "$corpus"
