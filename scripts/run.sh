#!/usr/bin/env bash
# Installs what is missing, builds the program, sets up the simulated machine
# it runs on (AutoCAD LT installed, the AutoCAD control library registered;
# kvt107-setup, which leaves an installed AutoCAD LT as it is) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVT_BUILD_TESTS=OFF -DKVT_BUILD_BENCHMARKS=OFF
"$root/build/kvt107-setup" ||
  echo "kvt107: マシンの設定が終わりませんでした（理由は上のとおりです）。AutoCAD LTへの作図はできないかもしれません。" >&2
exec "$root/build/kvt107" "$@"
