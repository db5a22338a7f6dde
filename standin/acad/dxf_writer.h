#pragma once
// Writes a drawing as a DXF file of release 2007 (AC1021), the first release
// whose DXF files hold their texts in UTF-8: Japanese texts then reach every
// reader unchanged, whatever code page it runs under. The file carries what
// LibreCAD, QCAD and ezdxf need to open it: the header, the nine tables with
// their standard entries, model and paper space, the entities and the root
// dictionary. Texts take the style "Standard", whose font is IPA Gothic, a
// free font with Japanese glyphs.
//
// The header's extents and the active view hold the whole drawing
// (extents.h), so that a CAD program opens the file showing all of it.
//
// Entities as AutoCAD saves them: a LINE command's line as one LINE per
// segment; CIRCLE, ELLIPSE and TEXT as such; rectangles, polylines and donuts
// as lightweight polylines (a donut: two half-circle arcs with a width).

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "drawing.h"
#include "extents.h"

namespace acad {

class DxfWriter {
public:
    explicit DxfWriter(std::ostream& out) : out_(out) {}

    // The whole file.
    void write(const Drawing& drawing);

private:
    void writeHeader(const Drawing& drawing);
    void writeTables();
    void writeBlocks();
    void writeEntities(const Drawing& drawing);
    void writeObjects();

    void writeLine(const Entity& e);
    void writeCircle(const Entity& e);
    void writeEllipse(const Entity& e);
    void writeRectangle(const Entity& e);
    void writeText(const Entity& e);
    void writePolyline(const Entity& e);
    void writeDonut(const Entity& e);

    // The common head of an entity in model space: type, handle, owner, layer, colour.
    void entity(std::string_view type, const Entity& e, std::string_view subclass);
    void tableHead(std::string_view name, std::string_view handle, int entries);
    void tableEntry(std::string_view type, std::string_view handle, std::string_view owner, std::string_view subclass);

    // A tag is two lines, its group code and its value.
    void tag(int code, std::string_view value);
    void tag(int code, double value);
    void tag(int code, int value);
    void textTag(int code, std::string_view text);  // a text value, escaped (DxfText)
    void handleTag();                                // the next entity handle
    void point(int code, const Point& p);

    // The file's text not yet written to the stream. Tags are written into
    // it through a pointer (the tens of thousands of tags of a drawing,
    // appended piece by piece to a string, cost more than their text) and it
    // goes to the stream whenever it is full.
    static constexpr std::size_t BufferSize = 64 * 1024;
    static constexpr std::size_t TagRoom = 64;  // more than a tag takes besides a text value
    // Where `size` more bytes go (size <= BufferSize).
    char* room(std::size_t size)
    {
        if (used_ + size > BufferSize)
            flush();
        return buffer_.get() + used_;
    }
    // They went up to `end`.
    void wrote(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
    void flush();

    std::ostream& out_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    unsigned handle_ = 0x100;
    Extents extents_;  // of the drawing being written: the header's and the active view's
};

// The text of a DXF string value: control characters written "^" and the
// character 64 places up ("^J" for a line feed), a "^" itself as "^ ".
std::string DxfText(std::string_view text);

// A number as DXF holds it: the shortest text that reads back as the same
// double, "." as the decimal point.
std::string DxfNumber(double value);

}  // namespace acad
