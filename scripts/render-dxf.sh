#!/usr/bin/env bash
# Renders a DXF file to a PNG picture for looking at it (ezdxf's drawing
# add-on with matplotlib, Japanese texts in IPA Gothic):
#   render-dxf.sh IN.dxf OUT.png [WIDTH_PIXELS]
# The sample route's profile as the AutoCAD stand-in saves it is written by
#   build-test/tests/standin/write_sample_dxf profile.dxf
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 2 ]; then
  echo "usage: $0 IN.dxf OUT.png [WIDTH_PIXELS]" >&2
  exit 2
fi
"$root/scripts/setup.sh"
exec /usr/bin/python3 "$root/scripts/render_dxf.py" "$@"
