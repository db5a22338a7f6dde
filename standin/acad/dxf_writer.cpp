#include "dxf_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <ostream>

#include "extents.h"

namespace acad {

namespace {

// Handles of the fixed objects; entities take theirs from 100 (hex) on.
constexpr const char* BlockRecordTable = "1";
constexpr const char* LayerTable = "2";
constexpr const char* StyleTable = "3";
constexpr const char* LtypeTable = "5";
constexpr const char* ViewTable = "6";
constexpr const char* UcsTable = "7";
constexpr const char* VportTable = "8";
constexpr const char* AppidTable = "9";
constexpr const char* DimstyleTable = "A";
constexpr const char* RootDictionary = "C";
constexpr const char* GroupDictionary = "D";
constexpr const char* ModelSpaceRecord = "1F";
constexpr const char* PaperSpaceRecord = "1B";

// The style every text takes, and the font file it names.
constexpr const char* TextStyle = "Standard";
constexpr const char* TextFont = "ipag.ttf";

// The handles the entities take: one per entity, one per segment of a line.
unsigned HandlesOf(const Drawing& d)
{
    unsigned n = 0;
    for (const Entity& e : d.entities())
        n += e.kind == Kind::Line ? static_cast<unsigned>(e.points.size() > 1 ? e.points.size() - 1 : 0) : 1;
    return n;
}

}  // namespace

namespace {

// The powers of ten that are exact doubles.
constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The shortest text of a number that reads back as the same double, as
// std::to_chars writes it, at `out` (room for 32 bytes); where it ends.
//
// Nearly every number of a drawing is a short decimal ("12.345", "0"), and
// std::to_chars spends most of the DXF writer's time on them. So first the
// fewest decimals k are sought for which an integer m gives m / 10^k ==
// value; the text is then m written with k decimals:
// - The division decides: m below 2^53 and 10^k up to 10^22 are exact
//   doubles and one division rounds correctly, so the quotient is exactly
//   the double the text "m with k decimals" reads back as.
// - Rounding value * 10^k finds m: value lies within half a unit in its last
//   place of m / 10^k, which with m below 2^50 is less than 1/8 once scaled,
//   and the product's own rounding adds less than another 1/8.
// - There is then no other such m (two would lie a whole unit apart), and
//   none with fewer decimals, so it is the text std::to_chars chooses, unless
//   the exponent form is shorter ("1e+05", "1e-04"). Then, and for every
//   number this does not fit, std::to_chars writes the text.
char* NumberText(double value, char* out)
{
    if (!std::isfinite(value) || value == 0) {
        *out = '0';
        return out + 1;
    }
    const double magnitude = std::abs(value);
    constexpr double Limit = 1125899906842624.0;  // 2^50
    for (std::size_t k = 0; k < std::size(PowersOfTen); ++k) {
        const double scaled = magnitude * PowersOfTen[k];
        if (!(scaled < Limit))
            break;
        const auto m = static_cast<std::uint64_t>(scaled + 0.5);
        if (m == 0 || static_cast<double>(m) / PowersOfTen[k] != magnitude)
            continue;
        // The digits of m, placed with k decimals.
        char digits[20];
        const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, m).ptr - digits);
        const std::size_t decimals = k;
        std::size_t significant = length;
        while (decimals == 0 && digits[significant - 1] == '0')
            --significant;
        const auto exponent = static_cast<long>(length) - static_cast<long>(decimals) - 1;
        // The exponent form: the significant digits, a point after the first
        // when there are more, "e", the sign and at least two digits.
        const std::size_t scientific =
            significant + (significant > 1 ? 1 : 0) + 2 + (std::abs(exponent) >= 100 ? 3 : 2);
        // The fixed form: the digits and the point, or "0." and the decimals.
        const std::size_t fixed = length > decimals ? length + (decimals > 0 ? 1 : 0) : 2 + decimals;
        if (scientific <= fixed)
            break;
        char* p = out;
        if (value < 0)
            *p++ = '-';
        if (length > decimals) {
            p = std::copy(digits, digits + length - decimals, p);
            if (decimals > 0) {
                *p++ = '.';
                p = std::copy(digits + length - decimals, digits + length, p);
            }
        } else {
            *p++ = '0';
            *p++ = '.';
            p = std::fill_n(p, decimals - length, '0');
            p = std::copy(digits, digits + length, p);
        }
        return p;
    }
    return std::to_chars(out, out + 32, value).ptr;
}

// A text value with its control characters and "^" escaped, at `out` (room
// for twice its length); where it ends.
char* EscapedText(std::string_view text, char* out)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            *out++ = '^';
            *out++ = static_cast<char>(u == 0x7f ? '?' : u + 64);
        } else if (c == '^') {
            *out++ = '^';
            *out++ = ' ';
        } else {
            *out++ = c;
        }
    }
    return out;
}

// The group code and its line end at `out`; where the value goes.
char* CodeLine(int code, char* out)
{
    out = std::to_chars(out, out + 8, code).ptr;
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

char* LineEnd(char* out)
{
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

}  // namespace

std::string DxfNumber(double value)
{
    char buf[32];
    return std::string(buf, NumberText(value, buf));
}

std::string DxfText(std::string_view text)
{
    std::string out(2 * text.size(), '\0');
    out.resize(static_cast<std::size_t>(EscapedText(text, out.data()) - out.data()));
    return out;
}

void DxfWriter::flush()
{
    out_.write(buffer_.get(), static_cast<std::streamsize>(used_));
    used_ = 0;
}

void DxfWriter::tag(int code, std::string_view value)
{
    if (value.size() > BufferSize - TagRoom) {  // a text too long for the buffer
        flush();
        wrote(CodeLine(code, buffer_.get()));
        flush();
        out_.write(value.data(), static_cast<std::streamsize>(value.size()));
        wrote(LineEnd(buffer_.get()));
        return;
    }
    char* p = CodeLine(code, room(TagRoom + value.size()));
    wrote(LineEnd(std::copy(value.begin(), value.end(), p)));
}

void DxfWriter::tag(int code, double value) { wrote(LineEnd(NumberText(value, CodeLine(code, room(TagRoom))))); }

void DxfWriter::tag(int code, int value)
{
    char* p = CodeLine(code, room(TagRoom));
    wrote(LineEnd(std::to_chars(p, p + 12, value).ptr));
}

void DxfWriter::textTag(int code, std::string_view text)
{
    if (2 * text.size() > BufferSize - TagRoom) {
        tag(code, DxfText(text));
        return;
    }
    wrote(LineEnd(EscapedText(text, CodeLine(code, room(TagRoom + 2 * text.size())))));
}

void DxfWriter::handleTag()
{
    char* p = CodeLine(5, room(TagRoom));
    char* end = std::to_chars(p, p + 16, handle_++, 16).ptr;
    std::transform(p, end, p, [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; });
    wrote(LineEnd(end));
}

void DxfWriter::point(int code, const Point& p)
{
    tag(code, p.x);
    tag(code + 10, p.y);
    tag(code + 20, p.z);
}

void DxfWriter::write(const Drawing& drawing)
{
    handle_ = 0x100;
    extents_ = ExtentsOf(drawing);
    buffer_ = std::make_unique<char[]>(BufferSize);
    used_ = 0;
    writeHeader(drawing);
    tag(0, "SECTION");
    tag(2, "CLASSES");
    tag(0, "ENDSEC");
    writeTables();
    writeBlocks();
    writeEntities(drawing);
    writeObjects();
    tag(0, "EOF");
    flush();
    buffer_.reset();
}

void DxfWriter::writeHeader(const Drawing& drawing)
{
    const Extents& x = extents_;
    const unsigned seed = 0x100 + HandlesOf(drawing);  // the next free handle
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, seed, 16);

    tag(0, "SECTION");
    tag(2, "HEADER");
    tag(9, "$ACADVER");
    tag(1, "AC1021");
    tag(9, "$DWGCODEPAGE");
    tag(3, "ANSI_932");
    tag(9, "$INSBASE");
    point(10, {});
    tag(9, "$EXTMIN");
    point(10, x.min);
    tag(9, "$EXTMAX");
    point(10, x.max);
    tag(9, "$TEXTSTYLE");
    tag(7, TextStyle);
    tag(9, "$CLAYER");
    tag(8, "0");
    tag(9, "$INSUNITS");
    tag(70, 4);  // millimetres
    tag(9, "$MEASUREMENT");
    tag(70, 1);  // metric
    tag(9, "$HANDSEED");
    tag(5, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
    tag(0, "ENDSEC");
}

void DxfWriter::tableHead(std::string_view name, std::string_view handle, int entries)
{
    tag(0, "TABLE");
    tag(2, name);
    tag(5, handle);
    tag(330, "0");
    tag(100, "AcDbSymbolTable");
    tag(70, entries);
}

void DxfWriter::tableEntry(std::string_view type, std::string_view handle, std::string_view owner,
                           std::string_view subclass)
{
    tag(0, type);
    tag(type == "DIMSTYLE" ? 105 : 5, handle);
    tag(330, owner);
    tag(100, "AcDbSymbolTableRecord");
    tag(100, subclass);
}

void DxfWriter::writeTables()
{
    tag(0, "SECTION");
    tag(2, "TABLES");

    tableHead("VPORT", VportTable, 1);
    tableEntry("VPORT", "29", VportTable, "AcDbViewportTableRecord");
    tag(2, "*Active");
    tag(70, 0);
    point(10, {});
    tag(11, 1.0);
    tag(21, 1.0);
    if (!extents_.empty) {
        // The view a CAD program opens the file with: the whole drawing.
        const View view = ViewOf(extents_);
        tag(12, view.centre.x);
        tag(22, view.centre.y);
        tag(40, view.height);
        tag(41, View::Aspect);
    }
    tag(0, "ENDTAB");

    tableHead("LTYPE", LtypeTable, 3);
    for (const auto& [handle, name] : {std::pair{"14", "ByBlock"}, {"15", "ByLayer"}, {"16", "Continuous"}}) {
        tableEntry("LTYPE", handle, LtypeTable, "AcDbLinetypeTableRecord");
        tag(2, name);
        tag(70, 0);
        tag(3, std::string_view(std::string_view(name) == "Continuous" ? "Solid line" : ""));
        tag(72, 65);
        tag(73, 0);
        tag(40, 0.0);
    }
    tag(0, "ENDTAB");

    tableHead("LAYER", LayerTable, 1);
    tableEntry("LAYER", "10", LayerTable, "AcDbLayerTableRecord");
    tag(2, "0");
    tag(70, 0);
    tag(62, 7);
    tag(6, "Continuous");
    tag(0, "ENDTAB");

    tableHead("STYLE", StyleTable, 1);
    tableEntry("STYLE", "11", StyleTable, "AcDbTextStyleTableRecord");
    tag(2, TextStyle);
    tag(70, 0);
    tag(40, 0.0);
    tag(41, 1.0);
    tag(50, 0.0);
    tag(71, 0);
    tag(42, 2.5);
    tag(3, TextFont);
    tag(4, "");
    tag(0, "ENDTAB");

    tableHead("VIEW", ViewTable, 0);
    tag(0, "ENDTAB");
    tableHead("UCS", UcsTable, 0);
    tag(0, "ENDTAB");

    tableHead("APPID", AppidTable, 1);
    tableEntry("APPID", "12", AppidTable, "AcDbRegAppTableRecord");
    tag(2, "ACAD");
    tag(70, 0);
    tag(0, "ENDTAB");

    tableHead("DIMSTYLE", DimstyleTable, 1);
    tag(100, "AcDbDimStyleTable");
    tableEntry("DIMSTYLE", "27", DimstyleTable, "AcDbDimStyleTableRecord");
    tag(2, "Standard");
    tag(70, 0);
    tag(0, "ENDTAB");

    tableHead("BLOCK_RECORD", BlockRecordTable, 2);
    tableEntry("BLOCK_RECORD", ModelSpaceRecord, BlockRecordTable, "AcDbBlockTableRecord");
    tag(2, "*Model_Space");
    tableEntry("BLOCK_RECORD", PaperSpaceRecord, BlockRecordTable, "AcDbBlockTableRecord");
    tag(2, "*Paper_Space");
    tag(0, "ENDTAB");

    tag(0, "ENDSEC");
}

void DxfWriter::writeBlocks()
{
    tag(0, "SECTION");
    tag(2, "BLOCKS");
    struct Space {
        const char* name;
        const char* record;
        const char* begin;
        const char* end;
        bool paper;
    };
    for (const Space& space : {Space{"*Model_Space", ModelSpaceRecord, "20", "21", false},
                               Space{"*Paper_Space", PaperSpaceRecord, "1C", "1D", true}}) {
        const auto& [name, record, begin, end, paper] = space;
        tag(0, "BLOCK");
        tag(5, begin);
        tag(330, record);
        tag(100, "AcDbEntity");
        if (paper)
            tag(67, 1);
        tag(8, "0");
        tag(100, "AcDbBlockBegin");
        tag(2, name);
        tag(70, 0);
        point(10, {});
        tag(3, name);
        tag(1, "");
        tag(0, "ENDBLK");
        tag(5, end);
        tag(330, record);
        tag(100, "AcDbEntity");
        if (paper)
            tag(67, 1);
        tag(8, "0");
        tag(100, "AcDbBlockEnd");
    }
    tag(0, "ENDSEC");
}

void DxfWriter::writeEntities(const Drawing& drawing)
{
    tag(0, "SECTION");
    tag(2, "ENTITIES");
    for (const Entity& e : drawing.entities()) {
        switch (e.kind) {
        case Kind::Line: writeLine(e); break;
        case Kind::Circle: writeCircle(e); break;
        case Kind::Ellipse: writeEllipse(e); break;
        case Kind::Rectangle: writeRectangle(e); break;
        case Kind::Text: writeText(e); break;
        case Kind::Polyline: writePolyline(e); break;
        case Kind::Donut: writeDonut(e); break;
        }
    }
    tag(0, "ENDSEC");
}

void DxfWriter::writeObjects()
{
    tag(0, "SECTION");
    tag(2, "OBJECTS");
    tag(0, "DICTIONARY");
    tag(5, RootDictionary);
    tag(330, "0");
    tag(100, "AcDbDictionary");
    tag(281, 1);
    tag(3, "ACAD_GROUP");
    tag(350, GroupDictionary);
    tag(0, "DICTIONARY");
    tag(5, GroupDictionary);
    tag(330, RootDictionary);
    tag(100, "AcDbDictionary");
    tag(281, 1);
    tag(0, "ENDSEC");
}

void DxfWriter::entity(std::string_view type, const Entity& e, std::string_view subclass)
{
    tag(0, type);
    handleTag();
    // The owner (model space), the entity subclass and the layer "0", in one piece.
    constexpr std::string_view Common = "330\r\n1F\r\n100\r\nAcDbEntity\r\n8\r\n0\r\n";
    wrote(std::copy(Common.begin(), Common.end(), room(Common.size())));
    if (e.colourNumber != ByLayer)
        tag(62, e.colourNumber);
    tag(100, subclass);
}

void DxfWriter::writeLine(const Entity& e)
{
    for (std::size_t k = 1; k < e.points.size(); ++k) {
        entity("LINE", e, "AcDbLine");
        point(10, e.points[k - 1]);
        point(11, e.points[k]);
    }
}

void DxfWriter::writeCircle(const Entity& e)
{
    entity("CIRCLE", e, "AcDbCircle");
    point(10, e.points[0]);
    tag(40, e.radius);
}

void DxfWriter::writeEllipse(const Entity& e)
{
    if (!(e.radius > 0) || !(e.radius2 > 0))
        return;  // the command line makes none such
    const Point& c = e.points[0];
    const double ux = (e.points[1].x - c.x) / e.radius, uy = (e.points[1].y - c.y) / e.radius;
    // DXF keeps the longer axis as a vector and the shorter as a ratio to it;
    // the other axis lies at right angles to the first in the drawing plane.
    Point major{ux * e.radius, uy * e.radius, 0};
    double ratio = e.radius2 / e.radius;
    if (e.radius2 > e.radius) {
        major = {-uy * e.radius2, ux * e.radius2, 0};
        ratio = e.radius / e.radius2;
    }
    entity("ELLIPSE", e, "AcDbEllipse");
    point(10, c);
    point(11, major);
    point(210, {0, 0, 1});
    tag(40, ratio);
    tag(41, 0.0);
    tag(42, 2 * M_PI);
}

void DxfWriter::writeRectangle(const Entity& e)
{
    const Point& a = e.points[0];
    const Point& b = e.points[1];
    entity("LWPOLYLINE", e, "AcDbPolyline");
    tag(90, 4);
    tag(70, 1);
    tag(38, a.z);
    for (const auto& [x, y] : {std::pair{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}}) {
        tag(10, x);
        tag(20, y);
    }
}

void DxfWriter::writeText(const Entity& e)
{
    entity("TEXT", e, "AcDbText");
    point(10, e.points[0]);
    tag(40, e.height);
    textTag(1, e.text);
    if (e.angle != 0)
        tag(50, e.angle);
    tag(7, TextStyle);
    tag(100, "AcDbText");
}

void DxfWriter::writePolyline(const Entity& e)
{
    entity("LWPOLYLINE", e, "AcDbPolyline");
    tag(90, static_cast<int>(e.points.size()));
    tag(70, e.closed ? 1 : 0);
    tag(38, e.points[0].z);
    for (std::size_t k = 0; k < e.points.size(); ++k) {
        tag(10, e.points[k].x);
        tag(20, e.points[k].y);
        const Width w = k < e.widths.size() ? e.widths[k] : Width{};
        tag(40, w.start);
        tag(41, w.end);
    }
}

void DxfWriter::writeDonut(const Entity& e)
{
    // A ring between the two diameters: a closed polyline of two half circles
    // on the middle radius, as wide as the ring.
    const Point& c = e.points[0];
    const double middle = (e.radius + e.radius2) / 2;
    entity("LWPOLYLINE", e, "AcDbPolyline");
    tag(90, 2);
    tag(70, 1);
    tag(43, std::abs(e.radius2 - e.radius));
    tag(38, c.z);
    for (const double x : {c.x - middle, c.x + middle}) {
        tag(10, x);
        tag(20, c.y);
        tag(42, 1.0);
    }
}

}  // namespace acad
