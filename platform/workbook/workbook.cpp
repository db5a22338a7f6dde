/*
 * Gives the public Workbook and Sheet their behaviour over the package data: a Workbook owns the
 * package and one Sheet per SheetData, and each Sheet keeps references to its book and that
 * package. Reads look cells up in the sheet's row-major map; writes create or alter entries, set
 * their edited flag and raise cellsChanged or columnsChanged. Formatting goes through the
 * package's StyleTable, which returns format indices stored in the cells. Open picks the .xlsx or
 * .xls reader from the file's first bytes, and saveAs writes .xlsx through WriteXlsx and
 * ReplaceFile.
 */
#include "workbook/workbook.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "fileio/replace.h"
#include "runtime/numtext.h"
#include "workbook/package.h"

namespace wb {

using detail::Cell;
using detail::CellKey;
using detail::Kind;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const Cell* findCell(const detail::SheetData& data, int row, int col)
{
    auto it = data.cells.find(CellKey(row, col));
    return it == data.cells.end() ? nullptr : &it->second;
}

void checkAddress(int row, int col)
{
    // Rows and columns are 1-based; anything outside 1..MaxRows or 1..MaxColumns throws Error.
    if (row < 1 || row > MaxRows || col < 1 || col > MaxColumns)
        throw Error("セルの位置が範囲外です: (" + std::to_string(row) + ", " + std::to_string(col) + ")");
}

void checkRange(const Range& r)
{
    checkAddress(r.top, r.left);
    checkAddress(r.bottom, r.right);
    if (r.bottom < r.top || r.right < r.left)
        throw Error("セル範囲が正しくありません。");
}

// Width of a character column in Excel's file unit, for a standard font whose
// widest digit is 7 pixels wide (5 pixels of padding).
double fileWidth(double characters)
{
    // For 10 characters: (10 × 7 + 5) / 7 × 256 = 2742.86, truncated to 2742, then / 256 =
    // 10.7109375.
    return std::trunc((characters * 7 + 5) / 7 * 256) / 256;
}

double characterWidth(double width)
{
    // Back from 10.7109375: (2742 + 18) / 256 × 7 = 75.47, truncated to 75 pixels, then (75 − 5) /
    // 7 rounded to hundredths gives 10.
    double pixels = std::trunc((256 * width + std::trunc(128.0 / 7)) / 256 * 7);
    return std::trunc((pixels - 5) / 7 * 100 + 0.5) / 100;
}

}  // namespace

bool detail::ParseNumber(std::string_view text, double& value)
{
    // Checks the shape first: optional sign, digits with at most one point and at least one digit,
    // then an optional exponent with digits; "5.", "-.5" and "1e5" pass, ".", "1e" and " 5" do
    // not.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digit = false;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        digit = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            digit = true;
        }
    }
    // Empty text fails here, so text[0] below is in range.
    if (!digit)
        return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        bool expDigit = false;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            expDigit = true;
        }
        if (!expDigit)
            return false;
    }
    if (i != text.size())
        return false;
    // from_chars takes no leading '+', so it is skipped; an exponent like 1e999 fails through ec
    // or isfinite.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    auto result = std::from_chars(first, text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

SheetNotFound::SheetNotFound(std::string name)
    : Error("シート「" + name + "」がブックにありません。"), name_(std::move(name))
{
}

// ---------------------------------------------------------------- Sheet

Sheet::Sheet(Workbook& book, detail::Package& package, std::unique_ptr<detail::SheetData> data)
    : book_(book), package_(package), data_(std::move(data))
{
}

Sheet::~Sheet() = default;

const std::string& Sheet::name() const { return data_->name; }

std::string Sheet::text(int row, int col) const
{
    const Cell* cell = findCell(*data_, row, col);
    if (!cell)
        return {};
    switch (cell->kind) {
    case Kind::Number:
        // Numbers come back in rt::GeneralText's form; empty and missing cells give an empty
        // string.
        return rt::GeneralText(cell->value);
    case Kind::Text:
        return cell->text;
    case Kind::Empty:
        break;
    }
    return {};
}

// Goes through the display text, so text cells are read by rt::Val too.
double Sheet::number(int row, int col) const { return rt::Val(text(row, col)); }

bool Sheet::isNumber(int row, int col) const
{
    const Cell* cell = findCell(*data_, row, col);
    return cell && cell->kind == Kind::Number;
}

bool Sheet::isEmpty(int row, int col) const
{
    const Cell* cell = findCell(*data_, row, col);
    return !cell || cell->kind == Kind::Empty;
}

std::string Sheet::formula(int row, int col) const
{
    const Cell* cell = findCell(*data_, row, col);
    // Only an unedited cell read from the file has a formula; an edited cell is written from its
    // fields, not its <f>.
    if (!cell || cell->edited || !cell->source)
        return {};
    return cell->source.child("f").text().get();
}

void Sheet::setText(int row, int col, std::string_view text)
{
    checkAddress(row, col);
    Cell& cell = data_->cells[CellKey(row, col)];
    double value = 0;
    // Empty text keeps the entry, and with it the style, but makes it Empty; text ParseNumber
    // accepts is stored as a number, so "12.5" becomes 12.5 while " 12" stays text.
    if (text.empty()) {
        cell.kind = Kind::Empty;
        cell.text.clear();
    } else if (detail::ParseNumber(text, value)) {
        cell.kind = Kind::Number;
        cell.value = value;
        cell.text.clear();
    } else {
        cell.kind = Kind::Text;
        cell.text.assign(text);
    }
    cell.edited = true;
    data_->cellsChanged = true;
}

void Sheet::setNumber(int row, int col, float value)
{
    checkAddress(row, col);
    if (!std::isfinite(value))
        throw Error("セル (" + std::to_string(row) + ", " + std::to_string(col) + ") に書き込む数値が大きすぎます。");
    Cell& cell = data_->cells[CellKey(row, col)];
    cell.kind = Kind::Number;
    // Stores the double read back from the float's general text rather than the widened float, so
    // the cell holds the number as displayed.
    cell.value = rt::Val(rt::GeneralText(value));
    cell.text.clear();
    cell.edited = true;
    data_->cellsChanged = true;
}

void Sheet::clear(int row, int col)
{
    auto it = data_->cells.find(CellKey(row, col));
    // Absent cells and cells already cleared by an edit are left alone, so cellsChanged is not
    // raised; out-of-range keys are simply never found.
    if (it == data_->cells.end() || (it->second.kind == Kind::Empty && it->second.edited))
        return;
    it->second.kind = Kind::Empty;
    it->second.text.clear();
    it->second.edited = true;
    data_->cellsChanged = true;
}

void Sheet::clearContents()
{
    // Entries and their styles stay; only values go, each marked edited.
    for (auto& [key, cell] : data_->cells) {
        cell.kind = Kind::Empty;
        cell.text.clear();
        cell.edited = true;
    }
    data_->cellsChanged = true;
}

std::vector<CellPosition> Sheet::filledCells() const
{
    std::vector<CellPosition> cells;
    // Positions come in row-major order, the map's key order.
    for (const auto& [key, cell] : data_->cells)
        if (cell.kind != Kind::Empty)
            cells.push_back({detail::KeyRow(key), detail::KeyCol(key)});
    return cells;
}

int Sheet::lastRow(int firstCol, int lastCol) const
{
    // Scans from the highest key down, so the first non-empty cell within the column band is on
    // the last such row; 0 when there is none.
    for (auto it = data_->cells.rbegin(); it != data_->cells.rend(); ++it) {
        int col = detail::KeyCol(it->first);
        if (it->second.kind != Kind::Empty && col >= firstCol && col <= lastCol)
            return detail::KeyRow(it->first);
    }
    return 0;
}

void Sheet::setColumnWidth(int col, double characters)
{
    checkAddress(1, col);
    detail::Attributes& attributes = data_->columns[col];
    // Replaces width or customWidth in place or appends it, keeping the column's other <col>
    // attributes.
    auto set = [&](const char* name, std::string value) {
        for (auto& [key, existing] : attributes)
            if (key == name) {
                existing = std::move(value);
                return;
            }
        attributes.emplace_back(name, std::move(value));
    };
    char buffer[32];
    // to_chars writes the shortest text that reads back as the same double.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, fileWidth(characters));
    set("width", std::string(buffer, result.ptr));
    set("customWidth", "1");
    data_->columnsChanged = true;
}

double Sheet::columnWidth(int col) const
{
    auto it = data_->columns.find(col);
    // 0 when the column has no entry or no width attribute, e.g. a <col> carrying only a style.
    if (it == data_->columns.end())
        return 0;
    for (const auto& [key, value] : it->second)
        if (key == "width")
            return characterWidth(std::strtod(value.c_str(), nullptr));
    return 0;
}

void Sheet::setFontSize(int row, int col, double points)
{
    checkAddress(row, col);
    // The entry is created if absent, so an empty cell can carry the new format.
    Cell& cell = data_->cells[CellKey(row, col)];
    cell.style = package_.styles.withFontSize(cell.style, points);
    data_->cellsChanged = true;
}

double Sheet::fontSize(int row, int col) const
{
    const Cell* cell = findCell(*data_, row, col);
    // A missing cell reads as format 0.
    return package_.styles.fontSize(cell ? cell->style : 0);
}

void Sheet::setBorders(const Range& range)
{
    checkRange(range);
    // Outer edges of the range are thin and inner ones hair: in a 2 × 2 range the top-left cell
    // gets thin left and top, hair right and bottom.
    for (int row = range.top; row <= range.bottom; ++row)
        for (int col = range.left; col <= range.right; ++col) {
            Borders b;
            b.left = col == range.left ? Line::Thin : Line::Hair;
            b.right = col == range.right ? Line::Thin : Line::Hair;
            b.top = row == range.top ? Line::Thin : Line::Hair;
            b.bottom = row == range.bottom ? Line::Thin : Line::Hair;
            Cell& cell = data_->cells[CellKey(row, col)];
            cell.style = package_.styles.withBorders(cell.style, b);
        }
    data_->cellsChanged = true;
}

Borders Sheet::borders(int row, int col) const
{
    const Cell* cell = findCell(*data_, row, col);
    return package_.styles.borders(cell ? cell->style : 0);
}

void Sheet::setFill(const Range& range, int colorIndex)
{
    checkRange(range);
    // The colour index must be 1 to 56 before withFill reads the palette with it.
    if (colorIndex < 1 || colorIndex > 56)
        throw Error("色番号が範囲外です: " + std::to_string(colorIndex));
    for (int row = range.top; row <= range.bottom; ++row)
        for (int col = range.left; col <= range.right; ++col) {
            Cell& cell = data_->cells[CellKey(row, col)];
            cell.style = package_.styles.withFill(cell.style, colorIndex);
        }
    data_->cellsChanged = true;
}

int Sheet::fill(int row, int col) const
{
    const Cell* cell = findCell(*data_, row, col);
    return package_.styles.fillIndex(cell ? cell->style : 0);
}

// ---------------------------------------------------------------- Workbook

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

std::shared_ptr<Workbook> Workbook::New()
{
    // The package is set before any Sheet is made, since each Sheet keeps a reference to it.
    std::shared_ptr<Workbook> book(new Workbook);
    book->package_ = detail::EmptyPackage();
    book->sheets_.push_back(std::unique_ptr<Sheet>(new Sheet(*book, *book->package_, detail::NewSheet("Sheet1"))));
    return book;
}

std::shared_ptr<Workbook> Workbook::Open(const std::filesystem::path& path)
{
    std::shared_ptr<Workbook> book(new Workbook);
    std::vector<std::unique_ptr<detail::SheetData>> sheets;
    // Opened once: what is read is the file that was checked.
    const fileio::InputFile file = detail::OpenWorkbookFile(path);
    // pread leaves the file offset unchanged; a file shorter than two bytes leaves zeros and goes
    // to the .xls reader.
    char magic[4] = {};
    if (::pread(file.fd(), magic, sizeof magic, 0) < 0)
        throw FileError("ファイルを読めません: " + path.string());
    if (magic[0] == 'P' && magic[1] == 'K') {
        book->package_ = detail::ReadXlsx(path, file, sheets);
    } else {
        // An .xls file gets a fresh empty package, so its sheets share default styles and an empty
        // string table.
        detail::ReadXls(path, file, sheets);
        book->package_ = detail::EmptyPackage();
    }
    if (sheets.empty())
        throw FileError("ブックにシートがありません: " + path.string());
    for (auto& data : sheets)
        book->sheets_.push_back(std::unique_ptr<Sheet>(new Sheet(*book, *book->package_, std::move(data))));
    // path_ is set only once every step has succeeded.
    book->path_ = path;
    return book;
}

int Workbook::count() const { return static_cast<int>(sheets_.size()); }

Sheet& Workbook::at(int index)
{
    // Sheet numbers are 1-based, in tab order.
    if (index < 1 || index > count())
        throw Error("シート番号が範囲外です: " + std::to_string(index));
    return *sheets_[static_cast<std::size_t>(index - 1)];
}

Sheet* Workbook::find(std::string_view name)
{
    for (auto& sheet : sheets_)
        if (sheet->name() == name)
            return sheet.get();
    return nullptr;
}

Sheet& Workbook::sheet(std::string_view name)
{
    if (Sheet* found = find(name))
        return *found;
    throw SheetNotFound(std::string(name));
}

const Sheet& Workbook::sheet(std::string_view name) const
{
    return const_cast<Workbook*>(this)->sheet(name);
}

Sheet& Workbook::add()
{
    // Tries Sheet<count+1> upward until free: with Sheet1 and Sheet3, count 2 tries Sheet3, taken,
    // then takes Sheet4.
    int number = count() + 1;
    auto taken = [&](const std::string& name) {
        return std::any_of(sheets_.begin(), sheets_.end(), [&](const auto& s) { return s->name() == name; });
    };
    while (taken("Sheet" + std::to_string(number)))
        ++number;
    auto sheet = std::unique_ptr<Sheet>(new Sheet(*this, *package_, detail::NewSheet("Sheet" + std::to_string(number))));
    // Inserted at the active position, so active_ now points at the new sheet and the former
    // active sheet moves one tab right.
    sheets_.insert(sheets_.begin() + active_, std::move(sheet));
    return *sheets_[static_cast<std::size_t>(active_)];
}

Sheet& Workbook::active() { return *sheets_[static_cast<std::size_t>(active_)]; }

void Workbook::activate(Sheet& sheet)
{
    // A sheet not in this book leaves active_ unchanged.
    for (std::size_t i = 0; i < sheets_.size(); ++i)
        if (sheets_[i].get() == &sheet)
            active_ = static_cast<int>(i);
}

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // Folds only ASCII letters; other bytes must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

// The workbook-wide definedName element of that name, or none.
pugi::xml_node findName(const detail::Package& package, std::string_view name)
{
    // Only names without localSheetId, the book-wide ones, are matched.
    for (pugi::xml_node defined : package.workbook.child("workbook").child("definedNames").children("definedName"))
        if (!defined.attribute("localSheetId") && sameName(defined.attribute("name").value(), name))
            return defined;
    return {};
}

bool validName(std::string_view name)
{
    // Non-empty, at most 255 bytes and valid XML text; the first byte a letter, underscore,
    // backslash or non-ASCII byte; no blank, control byte or listed punctuation anywhere.
    if (name.empty() || name.size() > 255 || !detail::IsXmlText(name))
        return false;
    const char first = name.front();
    if (!(first == '_' || first == '\\' || (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') ||
          static_cast<unsigned char>(first) >= 0x80))
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == ' ' || c == '!' || c == '\'' || c == '"' || c == '(' || c == ')' || c == ',' || c == ':' ||
               c == ';' || c == '=' || static_cast<unsigned char>(c) < 0x20;
    });
}

}  // namespace

bool Workbook::hasName(std::string_view name) const { return static_cast<bool>(findName(*package_, name)); }

void Workbook::defineName(std::string_view name, std::string_view refersTo, bool hidden)
{
    if (!validName(name) || !detail::IsXmlText(refersTo))
        throw Error("名前が正しくありません: " + std::string(name));
    // An existing name is matched case-insensitively and keeps its stored spelling.
    pugi::xml_node defined = findName(*package_, name);
    if (!defined) {
        pugi::xml_node workbook = package_->workbook.child("workbook");
        pugi::xml_node list = workbook.child("definedNames");
        if (!list) {
            // Its place in the workbook part: after the sheets and what follows
            // them there, before the calculation settings and the rest.
            pugi::xml_node after = workbook.child("sheets");
            for (const char* tag : {"functionGroups", "externalReferences"})
                if (pugi::xml_node node = workbook.child(tag))
                    after = node;
            // Without sheets or either anchor, the list goes at the end of the workbook element.
            list = after ? workbook.insert_child_after("definedNames", after) : workbook.append_child("definedNames");
        }
        defined = list.append_child("definedName");
        defined.append_attribute("name") = std::string(name).c_str();
    }
    // Any old hidden attribute is removed first, so a name can be unhidden and never carries two.
    if (pugi::xml_attribute attribute = defined.attribute("hidden"))
        defined.remove_attribute(attribute);
    if (hidden)
        defined.append_attribute("hidden") = "1";
    // The formula text replaces whatever the name referred to before.
    defined.text().set(std::string(refersTo).c_str());
}

std::filesystem::path Workbook::saveAs(const std::filesystem::path& path)
{
    std::filesystem::path target = path;
    std::string extension = target.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Any case of .xls becomes .xlsx, since only .xlsx is written.
    if (extension == ".xls")
        target.replace_extension(".xlsx");
    std::vector<detail::SheetData*> sheets;
    for (auto& sheet : sheets_)
        sheets.push_back(sheet->data_.get());
    // The whole file is built in memory before the target is touched.
    std::string bytes = detail::WriteXlsx(*package_, sheets, active_);
    try {
        fileio::ReplaceFile(target, bytes);
    } catch (const fileio::WriteError& e) {
        throw FileError("ブックを保存できませんでした: " + target.string() + "（" + e.what() + "）。元のファイルはそのままです。");
    }
    // path_ moves to the target only after a successful write.
    path_ = target;
    return target;
}

void Sheet::rename(std::string_view name)
{
    if (name.empty() || rt::Len(name) > 31 || name.find_first_of(":\\/?*[]") != std::string_view::npos ||
        name.front() == '\'' || name.back() == '\'' || !detail::IsXmlText(name) ||
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        throw Error("シート名が正しくありません: " + std::string(name));
    Sheet* other = book_.find(name);
    // Renaming a sheet to its own name is allowed; names compare case-sensitively here.
    if (other && other != this)
        throw Error("同じ名前のシートがあります: " + std::string(name));
    data_->name = std::string(name);
}

}  // namespace wb
