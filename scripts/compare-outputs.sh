#!/usr/bin/env bash
# Compares what two builds of the program write for the sample route: the
# saved workbook (part by part), the command stream of every drawing run to
# AutoCAD LT, every JWW file and the messages shown, for both cases and every
# drawing switch (tools/dump_outputs.cpp).
#
#   scripts/compare-outputs.sh [BASE [OTHER]]
#
# BASE and OTHER are commits (default: main and the working tree). The dump
# tool of the working tree is built into each; exits non-zero on any
# difference. KEEP=DIR keeps both sets of outputs in DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
base=${1:-main}
other=${2:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/kvt-compare.XXXXXX")
trap 'cd "$root"; for t in "$work"/tree-*; do [ -d "$t" ] && git -C "$root" worktree remove --force "$t" >/dev/null 2>&1 || true; done; rm -rf "$work"' EXIT

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

# dump NAME SOURCE-TREE: builds the dump tool in the tree and runs it.
dump() {
  local name=$1 tree=$2
  local build="$work/build-$name"
  rm -rf "$tree/tools"
  cp -r "$root/tools" "$tree/tools"
  grep -q 'add_subdirectory(tools)' "$tree/CMakeLists.txt" || echo 'add_subdirectory(tools)' >> "$tree/CMakeLists.txt"
  cmake -S "$tree" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DKVT_BUILD_TESTS=OFF -DKVT_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$build" -j 8 --target kvt_dump_outputs >/dev/null
  "$build/tools/kvt_dump_outputs" "$root/samples/sample_route.xlsx" "$work/out-$name"
}

# tree NAME COMMIT: a checkout of the commit, or the working tree itself.
tree() {
  local name=$1 commit=$2
  if [ -z "$commit" ]; then
    local t="$work/tree-$name"
    mkdir -p "$t"
    # The working tree as it stands, tracked and new files alike.
    git -C "$root" ls-files -z --cached --others --exclude-standard | (cd "$root" && xargs -0 cp --parents -t "$t")
    echo "$t"
  else
    git -C "$root" worktree add --detach "$work/tree-$name" "$commit" >/dev/null 2>&1
    echo "$work/tree-$name"
  fi
}

dump base "$(tree base "$base")"
dump other "$(tree other "$other")"

if [ -n "${KEEP:-}" ]; then
  mkdir -p "$KEEP" && rm -rf "$KEEP/base" "$KEEP/other"
  cp -r "$work/out-base" "$KEEP/base" && cp -r "$work/out-other" "$KEEP/other"
fi

# Workbooks are zip packages: compare their parts, not the archive bytes.
/usr/bin/python3 - "$work/out-base" "$work/out-other" <<'PY'
import sys, zipfile, pathlib
a, b = map(pathlib.Path, sys.argv[1:3])
names = sorted({p.name for p in a.iterdir()} | {p.name for p in b.iterdir()})
bad = 0
for n in names:
    pa, pb = a / n, b / n
    if not pa.exists() or not pb.exists():
        print("only in one build:", n); bad += 1; continue
    if n.endswith(".xlsx"):
        za, zb = zipfile.ZipFile(pa), zipfile.ZipFile(pb)
        if sorted(za.namelist()) != sorted(zb.namelist()):
            print("different parts:", n); bad += 1; continue
        for part in za.namelist():
            if za.read(part) != zb.read(part):
                print("differs:", n, part); bad += 1
    elif pa.read_bytes() != pb.read_bytes():
        print("differs:", n); bad += 1
print(f"{len(names)} outputs compared, {bad} differences")
sys.exit(1 if bad else 0)
PY
