#pragma once
// The workbook the route lives in: named sheets of cells addressed (row,
// column) from 1, with the few formats the program sets, kept in memory and
// stored as an .xlsx file.
//
// A workbook opened from a file keeps that file's package: saving edits it in
// place, so that sheets, formulas, styles and everything else the program does
// not look at come back out unchanged. Saving is atomic (a temporary file in
// the same folder, then a rename): a save that fails leaves the old file as it
// was and throws. Legacy .xls workbooks are read for their values and saved as
// .xlsx.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

// What a workbook file may hold to be opened. They leave room many times over
// for a route workbook; a file beyond them is refused, a part before it is
// inflated. Parts the program does not read (drawings, pictures, ...) are
// never inflated: they stay compressed and are copied through on saving.
inline constexpr std::uint64_t MaxFileBytes = 64ull << 20;  // the file itself
inline constexpr std::uint64_t MaxPartBytes = 8ull << 20;   // one part read, inflated
inline constexpr std::uint64_t MaxReadBytes = 32ull << 20;  // all parts read, inflated
inline constexpr std::size_t MaxParts = 10000;              // entries of the zip file
inline constexpr std::size_t MaxCells = 1000000;            // cells of all sheets
inline constexpr int MaxXmlDepth = 100;                     // elements inside elements
inline constexpr int MaxRows = 1048576;                     // a worksheet's rows
inline constexpr int MaxColumns = 16384;                    // and columns
// A legacy .xls file is read in a process of its own, which may take this
// long and this much memory before it is stopped.
inline constexpr int XlsReadSeconds = 20;
inline constexpr std::uint64_t XlsReadMemoryBytes = 1ull << 30;

namespace detail {
struct Package;
struct SheetData;
}

// Every failure of the workbook is one of these; what() is a message a user
// can read.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A sheet fetched by a name the workbook does not have.
class SheetNotFound : public Error {
public:
    explicit SheetNotFound(std::string name);
    const std::string& sheetName() const { return name_; }

private:
    std::string name_;
};

// A file that cannot be opened or saved.
class FileError : public Error {
public:
    using Error::Error;
};

// The line of one border edge.
enum class Line : std::uint8_t { None, Hair, Thin, Other };

struct Borders {
    Line left = Line::None;
    Line top = Line::None;
    Line right = Line::None;
    Line bottom = Line::None;
    bool automaticColour = true;  // every drawn edge in the automatic colour
    bool operator==(const Borders&) const = default;
};

// Where a cell is.
struct CellPosition {
    int row = 1;
    int col = 1;
    bool operator==(const CellPosition&) const = default;
};

// A block of cells, corners included.
struct Range {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;
};

class Workbook;

// One worksheet. Reached through its workbook, which owns it.
class Sheet {
public:
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    const std::string& name() const;
    // Renames the sheet; throws Error for an empty, too long (over 31
    // characters), taken or ill-formed name (one of : \ / ? * [ ], or a
    // character XML cannot hold).
    void rename(std::string_view name);

    // The cell's value as text: empty for an empty cell, the general text of
    // a number (up to 15 digits), the text of a text cell.
    std::string text(int row, int col) const;
    // The number that begins the cell's text (rt::Val), 0 when there is none.
    double number(int row, int col) const;
    bool isNumber(int row, int col) const;
    bool isEmpty(int row, int col) const;
    // The formula of the cell without its "=", empty when it has none.
    std::string formula(int row, int col) const;

    // Writes a text: a plain decimal number text ("12", "-0.5", "1.5E+07")
    // is stored as that number, anything else as text. Nothing becomes a date.
    void setText(int row, int col, std::string_view text);
    // Writes a Single through its 7-digit general text (0.1f is stored as 0.1).
    // Throws Error for infinity or NaN, which a cell cannot hold.
    void setNumber(int row, int col, float value);
    // Empties the cell's value; its format stays.
    void clear(int row, int col);
    // Empties every cell's value; formats and column widths stay.
    void clearContents();
    // The last row that holds a value in columns first..last, 0 when none.
    int lastRow(int firstCol, int lastCol) const;
    // The cells that hold a value, row by row and left to right: what it
    // costs to go through them follows the cells filled, not their places.
    std::vector<CellPosition> filledCells() const;

    // Column width in characters of the standard font; 0 = standard width.
    void setColumnWidth(int col, double characters);
    double columnWidth(int col) const;
    // Font size in points of one cell.
    void setFontSize(int row, int col, double points);
    double fontSize(int row, int col) const;
    // Borders of a block: its four outer edges thin, the lines inside hair,
    // all in the automatic colour.
    void setBorders(const Range& range);
    Borders borders(int row, int col) const;
    // A solid fill by Excel colour index (1..56) over a block.
    void setFill(const Range& range, int colorIndex);
    // The colour index of a cell's solid fill, 0 when it has none.
    int fill(int row, int col) const;

private:
    friend class Workbook;
    Sheet(Workbook& book, detail::Package& package, std::unique_ptr<detail::SheetData> data);
    Workbook& book_;
    detail::Package& package_;
    std::unique_ptr<detail::SheetData> data_;
};

class Workbook {
public:
    // A new workbook with one sheet, "Sheet1".
    static std::shared_ptr<Workbook> New();
    // Opens an .xlsx workbook, or a legacy .xls one (values only). Throws
    // FileError, with what is wrong, when the file cannot be read as a
    // workbook, goes beyond the limits above, or is inconsistent in a way
    // that would make a cell read as something it is not.
    static std::shared_ptr<Workbook> Open(const std::filesystem::path& path);

    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    int count() const;
    // The sheet at a tab position, from 1.
    Sheet& at(int index);
    // The sheet of exactly that name; throws SheetNotFound.
    Sheet& sheet(std::string_view name);
    const Sheet& sheet(std::string_view name) const;
    Sheet* find(std::string_view name);
    // Adds a sheet in front of the active sheet and makes it active.
    Sheet& add();
    Sheet& active();
    void activate(Sheet& sheet);

    // The names the workbook defines for the whole workbook (Excel's named
    // ranges), compared without regard to ASCII case as Excel compares them.
    bool hasName(std::string_view name) const;
    // Defines a name for the whole workbook as a reference ("'Sheet1'!$A$1"),
    // or gives an existing one that reference. A hidden name does not show in
    // Excel's lists of names, so a user does not come across it. Throws Error
    // for a name Excel would not take.
    void defineName(std::string_view name, std::string_view refersTo, bool hidden = false);

    // Saves as .xlsx under path (a name ending in .xls is saved with .xlsx
    // instead) and returns the path written. Throws FileError, leaving any old
    // file untouched.
    std::filesystem::path saveAs(const std::filesystem::path& path);
    // The file last opened or saved; empty for a new workbook.
    const std::filesystem::path& path() const { return path_; }

private:
    Workbook();
    std::unique_ptr<detail::Package> package_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
    int active_ = 0;
    std::filesystem::path path_;
};

}  // namespace wb
