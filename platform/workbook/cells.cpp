// The cells and columns of a worksheet part, read strictly: a row, a cell
// reference or a value that does not say plainly what it is refuses the
// whole workbook, since a guess would be saved back over the user's file.

#include <cstring>

#include "workbook/package.h"

namespace wb::detail {

namespace {

// A whole number from 1 to max: digits only, no sign, blanks or leading zeros.
bool parseCount(const char* text, int max, int& value)
{
    // Accumulates digit by digit and stops as soon as the total passes max, so a long run of
    // digits cannot overflow n; for max 1000, "1001" fails on its last digit.
    long n = 0;
    const char* p = text;
    // A leading zero refuses both "0" and "07"; parseIndex admits "0" on its own.
    if (*p == '0')
        return false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > max)
            return false;
    }
    // Refuses trailing non-digits and empty text: for "", the loop never runs and p still equals
    // text.
    if (*p || p == text)
        return false;
    value = static_cast<int>(n);
    return true;
}

// An index into a table: "0" or a whole number as above.
bool parseIndex(const char* text, int& value)
{
    if (std::strcmp(text, "0") == 0) {
        value = 0;
        return true;
    }
    // The cap of 1 << 30 keeps any accepted index within an int before readCell compares it with
    // the table size.
    return parseCount(text, 1 << 30, value);
}

std::string innerText(pugi::xml_node node)
{
    // Joins the plain <t> and the <t> of each rich-text run <r> in document order, then decodes
    // the joined text.
    std::string text = node.child("t").text().get();
    for (pugi::xml_node run : node.children("r"))
        text += run.child("t").text().get();
    return DecodeXstring(text);
}

// A number value, surrounding XML blanks allowed.
bool numberValue(std::string_view text, double& value)
{
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    // Empty text or blanks only is no number; otherwise the span from the first to the last
    // non-blank must pass ParseNumber, which itself allows no blanks.
    if (first == std::string_view::npos)
        return false;
    std::size_t last = text.find_last_not_of(blanks);
    return ParseNumber(text.substr(first, last - first + 1), value);
}

// Walks one sheet's <sheetData> rows in order, filling sheet_.rows and sheet_.cells; cells_ is
// shared with the other sheets of the workbook, so MaxCells bounds the whole book.
class CellReader {
public:
    CellReader(SheetData& sheet, const Package& package, std::size_t& cells)
        : sheet_(sheet), package_(package), cells_(cells)
    {
    }

    void readRows()
    {
        int previous = 0;
        for (pugi::xml_node row : sheet_.doc.child("worksheet").child("sheetData").children("row")) {
            // A row without r follows the previous row, and explicit r must strictly ascend:
            // r="2", none, r="5" gives rows 2, 3, 5, while r="3" after row 3 is refused; an
            // implied number is range-checked in the else branch.
            int number = previous + 1;
            if (pugi::xml_attribute r = row.attribute("r")) {
                if (!parseCount(r.value(), MaxRows, number))
                    refuse("の行番号「" + std::string(r.value()) + "」は 1 から " + std::to_string(MaxRows) +
                           " までの行番号ではありません。");
                if (number <= previous)
                    refuse("の行 " + std::to_string(number) + " が行 " + std::to_string(previous) + " の後にあります。");
            } else if (number > MaxRows) {
                refuse("の行が " + std::to_string(MaxRows) + " 行を超えています。");
            }
            previous = number;
            sheet_.rows[number] = row;
            readCells(row, number);
        }
    }

private:
    [[noreturn]] void refuse(const std::string& what) const
    {
        // Every refusal throws FileError prefixed with the sheet's name, abandoning the whole
        // read.
        throw FileError("シート「" + sheet_.name + "」" + what);
    }

    void readCells(pugi::xml_node row, int rowNumber)
    {
        int previous = 0;
        for (pugi::xml_node c : row.children("c")) {
            int r = rowNumber;
            // A cell without r takes the next column of its row; an explicit reference must name
            // this row and lie right of the previous cell, so A1, (none), D1 gives A1, B1, D1.
            int col = previous + 1;
            std::string where;
            if (pugi::xml_attribute ref = c.attribute("r")) {
                where = ref.value();
                if (!ParseReference(ref.value(), r, col))
                    refuse("のセル番地「" + where + "」は " + ColumnName(MaxColumns) + std::to_string(MaxRows) +
                           " までのセル番地ではありません。");
                if (r != rowNumber)
                    refuse("のセル " + where + " が行 " + std::to_string(rowNumber) + " の中にあります。");
                if (col <= previous)
                    refuse("のセル " + where + " が " + ColumnName(previous) + std::to_string(r) + " の後にあります。");
            } else if (col > MaxColumns) {
                refuse("の行 " + std::to_string(rowNumber) + " のセルが " + std::to_string(MaxColumns) + " 列を超えています。");
            } else {
                where = ColumnName(col) + std::to_string(r);
            }
            previous = col;
            // Counted before the cell is stored, so the cell that would pass MaxCells is refused.
            if (++cells_ > MaxCells)
                throw FileError("ブックのセルが多すぎます（" + std::to_string(MaxCells) + " 個まで）。");
            // Rows and columns arrive strictly ascending, the map's row-major order, so end() is
            // the right hint.
            sheet_.cells.emplace_hint(sheet_.cells.end(), CellKey(r, col), readCell(c, where));
        }
    }

    Cell readCell(pugi::xml_node c, const std::string& where) const
    {
        Cell cell;
        cell.source = c;
        cell.style = c.attribute("s").as_uint();
        const std::string type = c.attribute("t").value();
        const char* v = c.child("v").text().get();
        if (type == "s") {
            int index = 0;
            const SharedStrings& strings = package_.strings;
            // A shared-string cell needs a strings part; an empty or malformed v, or an index at
            // or past the table size, is refused.
            if (package_.stringsPart.empty())
                refuse("のセル " + where + " が共有文字列を指していますが、ブックの本体に共有文字列の表が結び付けられていません。");
            if (!parseIndex(v, index) || static_cast<std::size_t>(index) >= strings.size())
                refuse("のセル " + where + " の共有文字列番号「" + v + "」が表（" + std::to_string(strings.size()) +
                       " 個）にありません。");
            cell.text = strings.at(static_cast<std::size_t>(index));
        } else if (type == "inlineStr") {
            cell.text = innerText(c.child("is"));
        } else if (type == "b") {
            if (std::strcmp(v, "0") != 0 && std::strcmp(v, "1") != 0)
                refuse("のセル " + where + " の真偽値「" + v + "」が読めません。");
            cell.text = *v == '1' ? "TRUE" : "FALSE";
        } else if (type == "str") {
            cell.text = DecodeXstring(v);
        } else if (type == "e" || type == "d") {
            // Error ("e") and date ("d") values keep their raw text, undecoded.
            cell.text = v;
        } else if (type.empty() || type == "n") {
            // An untyped or numeric cell with no v, such as one carrying only a style, stays
            // Empty.
            if (*v) {
                if (!numberValue(v, cell.value))
                    refuse("のセル " + where + " の数値「" + v + "」が読めません。");
                cell.kind = Kind::Number;
            }
        } else {
            refuse("のセル " + where + " の種類「" + type + "」が読めません。");
        }
        // Text that came out empty, e.g. an inline string with no text, also leaves the cell
        // Empty.
        if (cell.kind != Kind::Number && !cell.text.empty())
            cell.kind = Kind::Text;
        return cell;
    }

    SheetData& sheet_;
    const Package& package_;
    std::size_t& cells_;
};

}  // namespace

bool ParseReference(const char* ref, int& row, int& col)
{
    int c = 0;
    const char* p = ref;
    // Letters count in base 26 without a zero digit: "AA" is 1 × 26 + 1 = 27; checking each letter
    // keeps c from overflowing.
    for (; *p >= 'A' && *p <= 'Z'; ++p) {
        c = c * 26 + (*p - 'A' + 1);
        if (c > MaxColumns)
            return false;
    }
    int r = 0;
    // At least one letter, then a row parseCount accepts: "B5" gives row 5, column 2, while "b5",
    // "A0" and "5" are refused.
    if (c == 0 || !parseCount(p, MaxRows, r))
        return false;
    row = r;
    col = c;
    return true;
}

void LoadColumns(SheetData& sheet)
{
    int previous = 0;
    for (pugi::xml_node col : sheet.doc.child("worksheet").child("cols").children("col")) {
        int first = 0, last = 0;
        // min and max must be whole counts with min ≤ max and min past the previous range's max,
        // so ranges ascend without overlap.
        if (!parseCount(col.attribute("min").value(), MaxColumns, first) ||
            !parseCount(col.attribute("max").value(), MaxColumns, last) || last < first || first <= previous)
            throw FileError("シート「" + sheet.name + "」の列の範囲「" + col.attribute("min").value() + "～" +
                            col.attribute("max").value() + "」が読めません。");
        previous = last;
        Attributes attributes;
        for (pugi::xml_attribute a : col.attributes())
            if (std::strcmp(a.name(), "min") != 0 && std::strcmp(a.name(), "max") != 0)
                attributes.emplace_back(a.name(), a.value());
        // Every other <col> attribute is stored for each column of the range: min="2" max="4"
        // fills columns 2, 3 and 4.
        for (int c = first; c <= last; ++c)
            sheet.columns[c] = attributes;
    }
}

void LoadCells(SheetData& sheet, const Package& package, std::size_t& cells)
{
    CellReader(sheet, package, cells).readRows();
}

}  // namespace wb::detail
