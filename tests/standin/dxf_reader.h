#pragma once
// An independent reader of the DXF files the stand-in writes: Debian's
// python3-ezdxf, run with /usr/bin/python3 over read_dxf.py, its printout
// parsed back into plain records.

#include <optional>
#include <string>
#include <vector>

namespace dxfread {

struct Entity {
    std::string type;             // LINE, CIRCLE, ELLIPSE, LWPOLYLINE, TEXT
    int colour = 256;             // the CAD colour number (256: by layer)
    std::vector<double> numbers;  // as read_dxf.py lists them for the type
    std::string style;            // TEXT
    std::string text;             // TEXT, UTF-8
};

struct File {
    std::string version;
    int auditErrors = 0;
    int auditFixes = 0;
    std::vector<double> extents;  // the header's: $EXTMIN x, y, z and $EXTMAX x, y, z
    std::vector<double> view;     // the active view: centre x, y, height, aspect ratio (width / height)
    long handleSeed = -1;       // $HANDSEED of the header
    std::vector<long> handles;  // every handle the file gives an object
    std::vector<Entity> entities;

    std::vector<Entity> of(const std::string& type) const;
};

// Empty when the reader can run; otherwise why not (to skip the test with).
std::string Unavailable();

// Reads the file; nullopt (and the reader's output in `error`) when it fails.
std::optional<File> Read(const std::string& path, std::string* error);

}  // namespace dxfread
