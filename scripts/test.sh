#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build-test" -DCMAKE_BUILD_TYPE=Debug -DKVT_SANITIZE=ON
cd "$root/build-test"
# A table case shows in a test's name and its failures by what it is, never
# as a dump of its bytes: one without a printer fails the run here.
if unreadable=$(ctest -N | grep "byte object"); then
  echo "Parameterised tests whose cases print as bytes (give the case a PrintTo, see tests/support/case_names.h):" >&2
  echo "$unreadable" >&2
  exit 1
fi
ctest --output-on-failure -j "$(nproc)" "$@"
