#pragma once
// Inside the workbook: the cells of a sheet, the styles and shared strings of
// the package, and the package's parts as read from the file. Not for use
// outside platform/workbook.

#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fileio/read.h"
#include "workbook/workbook.h"

namespace wb::detail {

enum class Kind : std::uint8_t { Empty, Number, Text };

struct Cell {
    Kind kind = Kind::Empty;
    double value = 0;
    std::string text;          // the text of a text cell
    std::uint32_t style = 0;   // index into the package's cell formats
    bool edited = false;       // changed since read: written from the fields above
    pugi::xml_node source;     // the cell as read, written back as it was while not edited
};

inline std::uint64_t CellKey(int row, int col)
{
    return (static_cast<std::uint64_t>(row) << 16) | static_cast<std::uint32_t>(col);
}
inline int KeyRow(std::uint64_t key) { return static_cast<int>(key >> 16); }
inline int KeyCol(std::uint64_t key) { return static_cast<int>(key & 0xFFFF); }

using Attributes = std::vector<std::pair<std::string, std::string>>;

struct SheetData {
    std::string name;
    std::map<std::uint64_t, Cell> cells;   // row-major order
    std::map<int, Attributes> columns;     // per column: the attributes of its <col> (no min/max)
    std::map<int, pugi::xml_node> rows;    // the <row> elements as read (their attributes stay)
    pugi::xml_document doc;                // the worksheet part
    std::string part;                      // its name in the package; empty until first saved
    Attributes entry;                      // the attributes of its <sheet> in the workbook part
    int fileIndex = -1;                    // its tab position in the file, -1 while new
    bool cellsChanged = false;
    bool columnsChanged = false;
};

// The cell formats of the package (styles part), with the few properties the
// program reads and sets. New formats are appended; existing ones never change.
// A font, fill, border or cell format that the table already holds is used
// again rather than appended, so that setting the same formats on every save
// leaves the table as it was.
class StyleTable {
public:
    void load(pugi::xml_document& doc);
    bool changed() const { return changed_; }

    double fontSize(std::uint32_t xf) const;
    Borders borders(std::uint32_t xf) const;
    int fillIndex(std::uint32_t xf) const;

    std::uint32_t withFontSize(std::uint32_t xf, double points);
    std::uint32_t withBorders(std::uint32_t xf, const Borders& borders);
    std::uint32_t withFill(std::uint32_t xf, int colorIndex);

private:
    pugi::xml_node child(pugi::xml_node xf, const char* idAttr, const std::vector<pugi::xml_node>& list) const;
    std::uint32_t derive(std::uint32_t xf, const char* idAttr, const char* applyAttr, std::uint32_t id);
    // The index of a node equal to `node` in the list, appending a copy of it
    // when there is none.
    std::uint32_t intern(pugi::xml_node list, std::vector<pugi::xml_node>& nodes,
                         std::unordered_map<std::string, std::uint32_t>& index, pugi::xml_node node);

    pugi::xml_node fontsNode_, fillsNode_, bordersNode_, xfsNode_;
    std::vector<pugi::xml_node> fonts_, fills_, borders_, xfs_;
    // Each list's nodes by their content (first of equal nodes wins).
    std::unordered_map<std::string, std::uint32_t> fontIndex_, fillIndex_, borderIndex_, xfIndex_;
    pugi::xml_document scratch_;  // where a candidate node is built before it is looked up
    std::map<std::pair<std::uint32_t, double>, std::uint32_t> fontCache_;
    std::map<int, std::uint32_t> borderCache_, fillCache_;
    std::map<std::pair<std::uint64_t, std::uint32_t>, std::uint32_t> xfCache_;
    bool changed_ = false;
};

// The shared string table; new strings are appended, so that the indices of
// cells written back as they were stay valid.
class SharedStrings {
public:
    void load(pugi::xml_document& doc);
    bool changed() const { return changed_; }
    std::size_t size() const { return texts_.size(); }
    const std::string& at(std::size_t index) const { return texts_[index]; }
    std::uint32_t add(const std::string& text);

private:
    pugi::xml_node root_;
    std::vector<std::string> texts_;
    std::unordered_map<std::string, std::uint32_t> index_;
    bool changed_ = false;
};

struct SourceArchive;

struct Package {
    Package();
    ~Package();
    std::vector<std::string> order;                 // part names in archive order
    std::map<std::string, std::string> bytes;       // the parts held whole: made or rebuilt by the program
    std::unique_ptr<SourceArchive> source;          // the file as read, kept compressed
    std::map<std::string, std::uint64_t> raw;       // the other parts: their entries in source, copied through
    std::uint64_t inflated = 0;                     // bytes of source parts read so far
    std::string workbookPart;                       // "xl/workbook.xml"
    std::string stylesPart;
    std::string stringsPart;
    pugi::xml_document contentTypes;
    pugi::xml_document workbook;
    pugi::xml_document workbookRels;
    pugi::xml_document stylesDoc;
    pugi::xml_document stringsDoc;
    StyleTable styles;
    SharedStrings strings;
};

// The file at path opened for reading: at once, and only when it is a
// regular file (a named pipe, a folder or a device is refused without
// waiting). Throws FileError naming the file and what is wrong.
fileio::InputFile OpenWorkbookFile(const std::filesystem::path& path);

// The zip file of the package in `file` (opened from `path`), read within the
// limits: every part listed (package.order, package.raw), none inflated yet.
void OpenSource(Package& package, const std::filesystem::path& path, const fileio::InputFile& file);
bool HasPart(const Package& package, const std::string& name);
// The bytes of a part, inflated within the limits; throws FileError.
std::string ReadPart(Package& package, const std::string& name);
// The zip file of the package's parts in their order: those held whole
// compressed anew, the others copied through compressed as they were read.
std::string ZipPackage(Package& package);

// The columns and cells of a worksheet part as read into sheet.doc; cells
// counts the cells of the workbook read so far. Throws FileError.
void LoadColumns(SheetData& sheet);
void LoadCells(SheetData& sheet, const Package& package, std::size_t& cells);

// A package holding no sheet yet, with default styles and an empty string table.
std::unique_ptr<Package> EmptyPackage();
// A new sheet of the given name, not yet part of the package's file.
std::unique_ptr<SheetData> NewSheet(std::string name);
// Reads an .xlsx file (`file`, opened from `path`, which names it in
// messages); fills sheets in tab order.
std::unique_ptr<Package> ReadXlsx(const std::filesystem::path& path, const fileio::InputFile& file,
                                  std::vector<std::unique_ptr<SheetData>>& sheets);
// Reads the values of a legacy .xls file into new sheets, the same way.
void ReadXls(const std::filesystem::path& path, const fileio::InputFile& file,
             std::vector<std::unique_ptr<SheetData>>& sheets);
// The .xlsx file of the package with these sheets in this order.
std::string WriteXlsx(Package& package, const std::vector<SheetData*>& sheets, int active);

// Column letters: 1 -> "A", 27 -> "AA"; and a cell reference "B5" -> (5, 2),
// false for anything but a reference inside a worksheet's rows and columns.
std::string ColumnName(int col);
bool ParseReference(const char* ref, int& row, int& col);
// A plain decimal number text (optional sign, digits with at most one point,
// an optional exponent) of a finite value; nothing else, no blanks.
bool ParseNumber(std::string_view text, double& value);

// Texts of cells in the package's XML: "_xHHHH_" stands for the character
// of that UTF-16 code, "_x005F_" for an underscore that starts such a text.
std::string DecodeXstring(std::string_view text);
// The other way: characters XML 1.0 cannot hold (and carriage returns, which
// XML readers turn into line feeds) as "_xHHHH_".
std::string EncodeXstring(std::string_view text);
// Valid UTF-8 of characters XML 1.0 allows.
bool IsXmlText(std::string_view text);
// Throws FileError, naming the part, for XML nested deeper than MaxXmlDepth
// or holding characters XML 1.0 does not allow.
void CheckXmlTree(const pugi::xml_document& doc, const std::string& part);

}  // namespace wb::detail
