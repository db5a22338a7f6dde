#!/usr/bin/env bash
# Checks the layering of the program: CMake's target graph has no cycle, no
# engine library (and no engine library's test) links Qt or a screen library,
# no engine source includes a Qt header or a form, no include cycle crosses a
# folder, and only the main window includes the main window's header.
#
#   scripts/check-layers.sh [BUILD-DIR]   (default: build-test, configured if missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-test}
work=$(mktemp -d "${TMPDIR:-/tmp}/kvt-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT
cmake -S "$root" -B "$build" --graphviz="$work/deps.dot" >/dev/null
/usr/bin/python3 - "$root" "$work/deps.dot" <<'PY'
import os, re, sys, collections
root, dot = sys.argv[1], sys.argv[2]
problems = []

# --- The target graph -------------------------------------------------------
names, edges = {}, collections.defaultdict(set)
for line in open(dot, encoding="utf-8"):
    m = re.match(r'\s*"(node\d+)" \[ label = "([^"]+)"', line)
    if m: names[m[1]] = m[2]
    m = re.match(r'\s*"(node\d+)" -> "(node\d+)"', line)
    if m and m[1] != m[2]: edges[m[1]].add(m[2])  # a test target names itself (its discovery step)
graph = {names[a]: {names[b] for b in bs} for a, bs in edges.items()}
for n in names.values(): graph.setdefault(n, set())

def cycles(g):
    found, state, stack = [], {}, []
    def visit(n):
        state[n] = 1; stack.append(n)
        for d in sorted(g.get(n, ())):
            if state.get(d) == 1: found.append(stack[stack.index(d):] + [d])
            elif d not in state: visit(d)
        stack.pop(); state[n] = 2
    for n in sorted(g):
        if n not in state: visit(n)
    return found

for c in cycles(graph):
    problems.append("libraries link each other: " + " -> ".join(c))

def closure(n):
    seen, todo = set(), [n]
    while todo:
        for d in graph.get(todo.pop(), ()):
            if d not in seen: seen.add(d); todo.append(d)
    return seen

engines = ["kvt_runtime", "kvt_workbook", "kvt_fileio", "kvt_dde", "kvt_win", "kvt_com", "kvt_route", "kvt_acadcmd",
           "kvt_profiledraw", "kvt_jww", "kvt_plan", "kvt_acad", "kvt_acad_program", "kvt_control",
           "kvt_control_stream", "kvt_control_com", "kvt_acadhost"]
engine_tests = ["runtime_test", "workbook_test", "fileio_test", "dde_test", "acadcmd_test", "route_test", "route_tools_test",
                "route_rows_test", "route_sheets_test", "band_test", "profiledraw_test", "band_table_test",
                "jww_writer_test", "jww_export_test", "jww_export_file_test", "win_test", "com_test",
                "standin_commandline_test", "standin_control_test", "standin_dxf_test", "standin_program_test",
                "standin_store_test", "standin_dde_test",
                "control_window_test", "control_delivery_test", "control_registry_test", "plan_test",
                "control_stream_test", "control_com_test", "control_discovery_test", "control_driver_test",
                "acadhost_test"]
screens = re.compile(r"^(Qt6::|kvt_forms$|kvt_program$|kvt_mainwindow$|kvt_.*_ui$|kvt_screens$|kvt_test_qtmain$)")
for t in engines + engine_tests:
    if t not in graph:
        problems.append(f"{t}: no such target"); continue
    bad = sorted(d for d in closure(t) if screens.match(d))
    if bad: problems.append(f"{t} links {', '.join(bad)}")

# --- The sources ------------------------------------------------------------
engine_dirs = ["platform/runtime", "platform/workbook", "platform/fileio", "platform/dde", "platform/win", "platform/com",
               "route", "acadcmd", "profiledraw", "jww", "plan", "control", "standin/acad", "acadhost"]
source_dirs = ["platform", "acadhost", "program", "route", "acadcmd", "mainwindow", "profiledraw", "jww", "plan", "control",
               "standin", "app"]
include = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)

def unit_folder(path):
    # A folder's ui/ is a folder of its own.
    parts = path.split("/")
    if parts[0] == "platform": return "/".join(parts[:2])
    if len(parts) > 2 and parts[1] == "ui": return parts[0] + "/ui"
    return parts[0]

def header_folder(inc):
    parts = inc.split("/")
    if len(parts) < 2: return None
    if parts[0] in ("runtime", "workbook", "fileio", "dde", "forms", "win", "com"): return "platform/" + parts[0]
    if parts[0] == "acad": return "standin"
    if len(parts) > 2 and parts[1] == "ui": return parts[0] + "/ui"
    return parts[0]

folder_edges = collections.defaultdict(set)
for top in source_dirs:
    for dirpath, _, files in os.walk(os.path.join(root, top)):
        for f in files:
            if not f.endswith((".h", ".cpp")): continue
            rel = os.path.relpath(os.path.join(dirpath, f), root)
            text = open(os.path.join(root, rel), encoding="utf-8").read()
            here = unit_folder(rel)
            # Drafli16's entries join the control's engine and its About box,
            # as app/ joins the program's engines and screens.
            is_engine = (any(rel.startswith(d + "/") for d in engine_dirs) and "/ui/" not in rel
                         and not rel.startswith("control/drafli16/"))
            for inc in include.findall(text):
                there = header_folder(inc)
                if there and there != here: folder_edges[here].add(there)
                if is_engine and (re.match(r"Q[A-Za-z]", inc) or inc.startswith(("forms/", "mainwindow/", "program/"))
                                  or "/ui/" in inc):
                    problems.append(f"engine source {rel} includes {inc}")
                if inc == "mainwindow/親画面.h" and rel != "mainwindow/親画面.cpp":
                    problems.append(f"{rel} includes the main window's header")
for c in cycles(folder_edges):
    problems.append("include cycle across folders: " + " -> ".join(c))

for p in problems: print(p)
print(f"{len(graph)} targets, {len(folder_edges)} folders checked: " + ("layering holds" if not problems else f"{len(problems)} problems"))
sys.exit(1 if problems else 0)
PY
