"""Reads a DXF file with ezdxf and prints its release, its audit, its handle
seed and the handles it uses, then what it holds, one line per entity, for
the C++ tests to compare with what the stand-in drew. Fields are separated
by tabs; numbers are written so that they read back exactly; texts are written
as the hexadecimal bytes of their UTF-8, so that blanks and tabs survive.

    /usr/bin/python3 read_dxf.py FILE.dxf
"""
import sys

import ezdxf
from ezdxf.lldxf import loader
from ezdxf.lldxf.const import DXFValueError
from ezdxf.lldxf.tagger import ascii_tags_loader


def num(v):
    return repr(float(v))


def handles_in_file(path, encoding):
    """The handles the file gives its objects (of the tables, blocks,
    entities and objects), read by ezdxf's tag loader: the document ezdxf
    builds adds objects of its own, numbered from the file's handle seed."""
    with open(path, encoding=encoding, errors="surrogateescape") as stream:
        sections = loader.load_dxf_structure(ascii_tags_loader(stream))
    for name, structures in sections.items():
        if name == "HEADER":
            continue
        for tags in structures:
            try:
                yield int(tags.get_handle(), 16)
            except DXFValueError:
                pass  # SECTION, ENDTAB, ENDSEC: no handle


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print("VERSION", doc.dxfversion, sep="\t")
    print("AUDIT", len(auditor.errors), len(auditor.fixes), sep="\t")
    extents = [*doc.header.get("$EXTMIN", (0, 0, 0)), *doc.header.get("$EXTMAX", (0, 0, 0))]
    print("EXTENTS", *(num(v) for v in extents), sep="\t")
    active = doc.viewports.get("*Active")[0]
    view = [active.dxf.center[0], active.dxf.center[1], active.dxf.height, active.dxf.aspect_ratio]
    print("VIEW", *(num(v) for v in view), sep="\t")
    print("HANDSEED", int(doc.header["$HANDSEED"], 16), sep="\t")
    print("HANDLES", *handles_in_file(path, doc.encoding), sep="\t")
    for e in doc.modelspace():
        t = e.dxftype()
        aci = e.dxf.get("color", 256)
        if t == "LINE":
            fields = [*e.dxf.start, *e.dxf.end]
        elif t == "CIRCLE":
            fields = [*e.dxf.center, e.dxf.radius]
        elif t == "ELLIPSE":
            fields = [*e.dxf.center, *e.dxf.major_axis, e.dxf.ratio]
        elif t == "LWPOLYLINE":
            fields = [int(e.closed), e.dxf.get("const_width", 0), e.dxf.elevation]
            for x, y, sw, ew, bulge in e.get_points("xyseb"):
                fields += [x, y, sw, ew, bulge]
        elif t == "TEXT":
            fields = [*e.dxf.insert, e.dxf.height, e.dxf.get("rotation", 0)]
            print(t, aci, *(num(v) for v in fields), e.dxf.style, e.dxf.text.encode("utf-8").hex(), sep="\t")
            continue
        else:
            fields = []
        print(t, aci, *(num(v) for v in fields), sep="\t")


if __name__ == "__main__":
    main(sys.argv[1])
