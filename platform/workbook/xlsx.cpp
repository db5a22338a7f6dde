// The .xlsx package: read from a zip file, kept as its parts, and written back
// with only the parts the program changed rebuilt.

#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>

#include "workbook/package.h"

namespace wb::detail {

namespace {

constexpr const char* NsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* NsRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* RelOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char* RelWorksheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* RelStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr const char* RelStrings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
constexpr const char* RelCalcChain = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
constexpr const char* TypeWorksheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* TypeStyles = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
constexpr const char* TypeStrings = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";

// The declaration node is kept so that serialize writes the part's own declaration back.
// parse_ws_pcdata_single keeps text that is only whitespace when it is an element's sole child, so
// a shared string of just spaces survives a round trip.
constexpr unsigned ParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

constexpr const char* Declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// Name and content pairs forming a minimal workbook. loadDocuments takes entries 4 and 5 by
// position as the fallback styles and shared strings, so the order of the entries matters.
const std::string EmptyParts[][2] = {
    {"[Content_Types].xml",
     std::string(Declaration) +
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)"
         R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
         R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
         R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
         R"(</Types>)"},
    {"_rels/.rels",
     std::string(Declaration) +
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
         R"(</Relationships>)"},
    {"xl/workbook.xml",
     std::string(Declaration) +
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<bookViews><workbookView activeTab="0"/></bookViews><sheets/></workbook>)"},
    {"xl/_rels/workbook.xml.rels",
     std::string(Declaration) +
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
         R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
         R"(</Relationships>)"},
    {"xl/styles.xml",
     std::string(Declaration) +
         R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         R"(<fonts count="1"><font><sz val="11"/><name val="ＭＳ Ｐゴシック"/><family val="3"/><charset val="128"/></font></fonts>)"
         R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
         R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
         R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
         R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
         R"(<cellStyles count="1"><cellStyle name="標準" xfId="0" builtinId="0"/></cellStyles>)"
         R"(</styleSheet>)"},
    {"xl/sharedStrings.xml",
     std::string(Declaration) +
         R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="0" uniqueCount="0"/>)"},
};

// Starting content for NewSheet. It already has a dimension, a sheetView and a sheetData, so
// writeCells and selectTab find nodes to update.
constexpr const char* SheetSkeleton =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<dimension ref="A1"/><sheetViews><sheetView workbookViewId="0"/></sheetViews>)"
    R"(<sheetFormatPr defaultRowHeight="13.5"/><sheetData/>)"
    R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
    R"(</worksheet>)";

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

std::string serialize(const pugi::xml_document& doc)
{
    StringWriter writer;
    // format_raw writes no indentation and adds no whitespace, so the output holds only what the
    // tree holds.
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
}

// Three checks in order: the raw bytes must be UTF-8 made only of XML characters, then pugixml
// must parse them, then CheckXmlTree checks the decoded tree. Any failure throws FileError naming
// the part.
void parse(pugi::xml_document& doc, const std::string& bytes, const std::string& part)
{
    if (!IsXmlText(bytes))
        throw FileError("ブックの中身 " + part + " が UTF-8 の XML ではありません（使えない文字があります）。");
    pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size(), ParseFlags, pugi::encoding_utf8);
    if (!result)
        throw FileError("ブックの中身 " + part + " を読めません: " + result.description());
    CheckXmlTree(doc, part);
}

void setAttribute(pugi::xml_node node, const char* name, const char* value)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(value);
}

// Keeps the trailing slash, so "xl/workbook.xml" gives "xl/". A name with no slash gives "".
std::string directoryOf(const std::string& part)
{
    std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The part a relationship target names, relative to the part that holds it.
std::string resolve(const std::string& basePart, const std::string& target)
{
    // A leading slash makes the target package-absolute. Otherwise it is joined to the base part's
    // directory, so base "xl/workbook.xml" with "../docProps/a.xml" becomes "xl/../docProps/a.xml"
    // before normalising.
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : directoryOf(basePart) + target;
    std::vector<std::string> segments;
    std::size_t start = 0;
    // Splits on '/' and drops empty and "." segments. ".." pops the previous segment and is
    // ignored at the root, so the example above ends as "docProps/a.xml" and "/xl/styles.xml" as
    // "xl/styles.xml".
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string result;
    for (const std::string& segment : segments)
        result += (result.empty() ? "" : "/") + segment;
    return result;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the root name "" gives "_rels/.rels".
std::string relsPartOf(const std::string& part)
{
    std::size_t slash = part.rfind('/');
    std::string dir = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
    return dir + "_rels/" + name + ".rels";
}

// Returns the first relationship whose Type matches exactly, or a null node when there is none.
pugi::xml_node relationshipOfType(const pugi::xml_document& rels, const char* type)
{
    for (pugi::xml_node rel : rels.child("Relationships").children("Relationship"))
        if (std::strcmp(rel.attribute("Type").value(), type) == 0)
            return rel;
    return {};
}

// The relationship attribute of a <sheet> (r:id, whatever its prefix).
pugi::xml_attribute relationshipId(pugi::xml_node sheet)
{
    // strchr finds the first colon, so "r:id" or "x:id" match but a plain "id" does not.
    for (pugi::xml_attribute attribute : sheet.attributes()) {
        const char* name = attribute.name();
        const char* colon = std::strchr(name, ':');
        if (colon && std::strcmp(colon, ":id") == 0)
            return attribute;
    }
    return {};
}

std::string numberText(double value)
{
    char buffer[32];
    // to_chars without a format gives the shortest text that reads back to the same double, e.g.
    // 0.1 gives "0.1" and 3.0 gives "3".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The order is fixed: content types, root relationships, the workbook they point to, and its
// relationships. Styles and shared strings come last because their parts are found through those
// relationships.
void loadDocuments(Package& package)
{
    auto partDoc = [&](pugi::xml_document& doc, const std::string& part) { parse(doc, ReadPart(package, part), part); };
    partDoc(package.contentTypes, "[Content_Types].xml");
    pugi::xml_document rootRels;
    partDoc(rootRels, "_rels/.rels");
    pugi::xml_node office = relationshipOfType(rootRels, RelOfficeDocument);
    if (!office)
        throw FileError("ブックの本体が見つかりません。");
    package.workbookPart = resolve("", office.attribute("Target").value());
    partDoc(package.workbook, package.workbookPart);
    if (!package.workbook.child("workbook"))
        throw FileError("ブックの本体が読めません。");
    std::string relsPart = relsPartOf(package.workbookPart);
    if (HasPart(package, relsPart))
        partDoc(package.workbookRels, relsPart);
    else
        package.workbookRels.append_child("Relationships").append_attribute("xmlns") =
            "http://schemas.openxmlformats.org/package/2006/relationships";

    if (pugi::xml_node rel = relationshipOfType(package.workbookRels, RelStyles)) {
        package.stylesPart = resolve(package.workbookPart, rel.attribute("Target").value());
        partDoc(package.stylesDoc, package.stylesPart);
    } else {
        // Without a styles relationship, stylesPart stays empty. WriteXlsx sees that and adds the
        // part, its relationship and its override. The same holds for shared strings below.
        parse(package.stylesDoc, EmptyParts[4][1], "styles");
    }
    if (pugi::xml_node rel = relationshipOfType(package.workbookRels, RelStrings)) {
        package.stringsPart = resolve(package.workbookPart, rel.attribute("Target").value());
        partDoc(package.stringsDoc, package.stringsPart);
    } else {
        parse(package.stringsDoc, EmptyParts[5][1], "sharedStrings");
    }
    package.styles.load(package.stylesDoc);
    package.strings.load(package.stringsDoc);
}

std::unique_ptr<Package> packageFromParts(std::vector<std::pair<std::string, std::string>> parts)
{
    auto package = std::make_unique<Package>();
    // A name given twice appears twice in order, while bytes keeps the later content.
    for (auto& [name, bytes] : parts) {
        package->order.push_back(name);
        package->bytes[name] = std::move(bytes);
    }
    loadDocuments(*package);
    return package;
}

// Adds a relationship of the workbook part and returns its id.
std::string addWorkbookRelationship(Package& package, const char* type, const std::string& part)
{
    pugi::xml_node root = package.workbookRels.child("Relationships");
    int n = 1;
    auto taken = [&](const std::string& id) {
        for (pugi::xml_node rel : root.children("Relationship"))
            if (id == rel.attribute("Id").value())
                return true;
        return false;
    };
    // Picks the smallest unused number, so with rId1 and rId3 taken the new id is rId2.
    while (taken("rId" + std::to_string(n)))
        ++n;
    std::string id = "rId" + std::to_string(n);
    std::string dir = directoryOf(package.workbookPart);
    // Parts under the workbook's directory get a relative target ("xl/worksheets/sheet2.xml"
    // becomes "worksheets/sheet2.xml"). Any other part gets a leading slash, which resolve reads
    // as absolute.
    std::string target = part.compare(0, dir.size(), dir) == 0 ? part.substr(dir.size()) : "/" + part;
    pugi::xml_node rel = root.append_child("Relationship");
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = type;
    rel.append_attribute("Target") = target.c_str();
    return id;
}

// Adds nothing when an Override for the part already exists, so calling it twice for the same part
// is harmless.
void addOverride(Package& package, const std::string& part, const char* type)
{
    pugi::xml_node types = package.contentTypes.child("Types");
    std::string name = "/" + part;
    for (pugi::xml_node o : types.children("Override"))
        if (name == o.attribute("PartName").value())
            return;
    pugi::xml_node o = types.append_child("Override");
    o.append_attribute("PartName") = name.c_str();
    o.append_attribute("ContentType") = type;
}

// Removes the part from the stored bytes, the raw entries, the write order and its content-type
// overrides.
void removePart(Package& package, const std::string& part)
{
    package.bytes.erase(part);
    package.raw.erase(part);
    package.order.erase(std::remove(package.order.begin(), package.order.end(), part), package.order.end());
    pugi::xml_node types = package.contentTypes.child("Types");
    std::string name = "/" + part;
    for (pugi::xml_node o = types.child("Override"); o;) {
        // The next sibling is taken before a possible removal, since the removed node can no
        // longer lead on.
        pugi::xml_node next = o.next_sibling("Override");
        if (name == o.attribute("PartName").value())
            types.remove_child(o);
        o = next;
    }
}

// The calculation chain lists formula cells; once cells may have changed it
// is dropped, and Excel builds it again.
void dropCalcChain(Package& package)
{
    pugi::xml_node rel = relationshipOfType(package.workbookRels, RelCalcChain);
    if (!rel)
        return;
    // The relationship is removed along with the part, so the workbook never points at a part that
    // is no longer written.
    std::string part = resolve(package.workbookPart, rel.attribute("Target").value());
    package.workbookRels.child("Relationships").remove_child(rel);
    removePart(package, part);
}

std::string freePartName(const Package& package, const std::vector<SheetData*>& sheets)
{
    // The first free number wins: with sheet1.xml and sheet2.xml present the result is
    // ".../worksheets/sheet3.xml".
    std::string dir = directoryOf(package.workbookPart) + "worksheets/sheet";
    for (int n = 1;; ++n) {
        std::string name = dir + std::to_string(n) + ".xml";
        // Sheets given parts earlier in the same WriteXlsx loop are not stored yet, so the sheet
        // list is checked as well as the package.
        bool taken = HasPart(package, name) ||
                     std::any_of(sheets.begin(), sheets.end(), [&](SheetData* s) { return s->part == name; });
        if (!taken)
            return name;
    }
}

// Rebuilds <cols> from sheet.columns, merging neighbouring columns that carry the same attribute
// set into a single min and max range.
void writeColumns(SheetData& sheet)
{
    pugi::xml_node ws = sheet.doc.child("worksheet");
    pugi::xml_node old = ws.child("cols");
    // The new element goes where the old one was, or before sheetData when there was none.
    // Worksheet children have a required order.
    pugi::xml_node cols = old ? ws.insert_child_before("cols", old) : ws.insert_child_before("cols", ws.child("sheetData"));
    if (old)
        ws.remove_child(old);
    for (auto it = sheet.columns.begin(); it != sheet.columns.end();) {
        auto last = it;
        auto next = std::next(it);
        // A run continues while the column numbers are consecutive and the attributes equal those
        // of the run's first column. Columns 2, 3 and 4 with equal attributes give min=2, max=4.
        while (next != sheet.columns.end() && next->first == last->first + 1 && next->second == it->second) {
            last = next;
            ++next;
        }
        pugi::xml_node col = cols.append_child("col");
        col.append_attribute("min") = it->first;
        col.append_attribute("max") = last->first;
        for (const auto& [name, value] : it->second)
            col.append_attribute(name.c_str()) = value.c_str();
        it = next;
    }
    // No columns means no <cols> at all, instead of an empty element.
    if (!cols.first_child())
        ws.remove_child(cols);
}

// Rebuilds <sheetData> by walking row attributes and cells together in row order. Each cell's
// source is pointed at its new node, and the dimension is recomputed from the non-empty cells.
void writeCells(SheetData& sheet, SharedStrings& strings)
{
    pugi::xml_node ws = sheet.doc.child("worksheet");
    pugi::xml_node old = ws.child("sheetData");
    // Built beside the old sheetData so unedited cells can still be copied from their old nodes.
    // The old element is removed only at the end.
    pugi::xml_node data = old ? ws.insert_child_before("sheetData", old) : ws.append_child("sheetData");
    std::map<int, pugi::xml_node> newRows;
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;

    auto rowIt = sheet.rows.begin();
    auto cellIt = sheet.cells.begin();
    while (rowIt != sheet.rows.end() || cellIt != sheet.cells.end()) {
        // The value 1 << 30 stands for "no more stored rows", so once they run out the next row
        // comes from the cells alone.
        int r = rowIt != sheet.rows.end() ? rowIt->first : 1 << 30;
        if (cellIt != sheet.cells.end())
            r = std::min(r, KeyRow(cellIt->first));
        pugi::xml_node row = data.append_child("row");
        row.append_attribute("r") = r;
        bool keepRow = false;
        if (rowIt != sheet.rows.end() && rowIt->first == r) {
            // "spans" is not copied, since the rewritten cells may cover other columns than the
            // old span.
            for (pugi::xml_attribute a : rowIt->second.attributes())
                if (std::strcmp(a.name(), "r") != 0 && std::strcmp(a.name(), "spans") != 0)
                    row.append_attribute(a.name()) = a.value();
            // The first attribute is always the new "r". The row is worth keeping on its own only
            // if some other attribute followed it.
            keepRow = row.first_attribute().next_attribute();
            ++rowIt;
        }
        while (cellIt != sheet.cells.end() && KeyRow(cellIt->first) == r) {
            Cell& cell = cellIt->second;
            int col = KeyCol(cellIt->first);
            pugi::xml_node c;
            // A new or edited cell that is empty and unstyled is dropped from the map as well as
            // from the output.
            if ((cell.edited || !cell.source) && cell.kind == Kind::Empty && cell.style == 0) {
                cellIt = sheet.cells.erase(cellIt);  // nothing left of it to write
                continue;
            }
            // An untouched cell is copied node for node, keeping any formula or type it had. Only
            // its style index is brought up to date.
            if (!cell.edited && cell.source) {
                c = row.append_copy(cell.source);
                if (cell.style != 0 || c.attribute("s"))
                    setAttribute(c, "s", std::to_string(cell.style).c_str());
            } else {
                c = row.append_child("c");
                c.append_attribute("r") = (ColumnName(col) + std::to_string(r)).c_str();
                if (cell.style != 0)
                    c.append_attribute("s") = cell.style;
                if (cell.kind == Kind::Number) {
                    c.append_child("v").text().set(numberText(cell.value).c_str());
                } else if (cell.kind == Kind::Text) {
                    c.append_attribute("t") = "s";
                    // Text is written as an index into the shared strings, which strings.add
                    // returns for the text.
                    c.append_child("v").text().set(strings.add(cell.text));
                }
            }
            // The old nodes disappear with the old sheetData below, so source must point into the
            // new tree for later writes.
            cell.source = c;
            cell.edited = false;
            if (cell.kind != Kind::Empty) {
                // Rows come in ascending order, so the first row seen is the smallest. Columns
                // need min and max because each row starts again at its left.
                firstRow = firstRow ? firstRow : r;
                lastRow = r;
                firstCol = firstCol ? std::min(firstCol, col) : col;
                lastCol = std::max(lastCol, col);
            }
            ++cellIt;
        }
        // A row with no cells and no attributes of its own is left out.
        if (!row.child("c") && !keepRow)
            data.remove_child(row);
        else
            newRows[r] = row;
    }
    if (old)
        ws.remove_child(old);
    sheet.rows = std::move(newRows);
    if (pugi::xml_node dimension = ws.child("dimension")) {
        // Cells at B2 and D5 give "B2:D5". A single cell at C3 gives "C3". A sheet with no
        // non-empty cells gives "A1".
        std::string ref = firstRow ? ColumnName(firstCol) + std::to_string(firstRow) : "A1";
        if (firstRow && (lastRow != firstRow || lastCol != firstCol))
            ref += ":" + ColumnName(lastCol) + std::to_string(lastRow);
        setAttribute(dimension, "ref", ref.c_str());
    }
}

// Marks the active sheet's tab as selected and no other; true when changed.
bool selectTab(SheetData& sheet, bool active)
{
    // Returns false when the sheet has no sheetView or the flag already matches, so an unchanged
    // sheet is not rebuilt.
    pugi::xml_node view = sheet.doc.child("worksheet").child("sheetViews").child("sheetView");
    if (!view)
        return false;
    bool selected = view.attribute("tabSelected").as_bool();
    if (selected == active)
        return false;
    if (active)
        setAttribute(view, "tabSelected", "1");
    else
        view.remove_attribute("tabSelected");
    return true;
}

}  // namespace

// Bijective base 26: 1 is "A", 26 is "Z", 27 is "AA". For 28, the first pass gives (27 % 26) = 1,
// so "B", then col = 1 gives "A", which is "AB". Zero or negative gives "".
std::string ColumnName(int col)
{
    std::string name;
    while (col > 0) {
        int rest = (col - 1) % 26;
        name.insert(name.begin(), static_cast<char>('A' + rest));
        col = (col - 1) / 26;
    }
    return name;
}

// Goes through the same loader as a file read from disk, so a new workbook and a read one share
// one state.
std::unique_ptr<Package> EmptyPackage()
{
    std::vector<std::pair<std::string, std::string>> parts;
    for (const auto& part : EmptyParts)
        parts.emplace_back(part[0], part[1]);
    return packageFromParts(std::move(parts));
}

std::unique_ptr<SheetData> NewSheet(std::string name)
{
    auto sheet = std::make_unique<SheetData>();
    sheet->name = std::move(name);
    // The new sheet has no part, so WriteXlsx later gives it a part name, a relationship and an
    // override.
    sheet->doc.load_string(SheetSkeleton, ParseFlags);
    return sheet;
}

std::unique_ptr<Package> ReadXlsx(const std::filesystem::path& path, const fileio::InputFile& file,
                                  std::vector<std::unique_ptr<SheetData>>& sheets)
{
    auto package = std::make_unique<Package>();
    OpenSource(*package, path, file);
    loadDocuments(*package);
    std::set<std::string> names, parts;
    // One counter is passed to every sheet's LoadCells, so it accumulates across the whole
    // workbook.
    std::size_t cells = 0;
    int index = 0;
    for (pugi::xml_node entry : package->workbook.child("workbook").child("sheets").children("sheet")) {
        auto sheet = std::make_unique<SheetData>();
        sheet->name = entry.attribute("name").value();
        // Sheet names must be unique within the workbook.
        if (!names.insert(sheet->name).second)
            throw FileError("ブックにシート「" + sheet->name + "」が二つあります。");
        for (pugi::xml_attribute a : entry.attributes())
            sheet->entry.emplace_back(a.name(), a.value());
        std::string id = relationshipId(entry).value();
        // The sheet's part comes from the relationship with its id. If several match, the last one
        // wins.
        for (pugi::xml_node rel : package->workbookRels.child("Relationships").children("Relationship"))
            if (id == rel.attribute("Id").value())
                sheet->part = resolve(package->workbookPart, rel.attribute("Target").value());
        if (!HasPart(*package, sheet->part))
            throw FileError("シート「" + sheet->name + "」の中身がブックにありません。");
        // Two sheets pointing at one part would share a tree, so that is refused.
        if (!parts.insert(sheet->part).second)
            throw FileError("シート「" + sheet->name + "」の中身 " + sheet->part + " が別のシートのものです。");
        parse(sheet->doc, ReadPart(*package, sheet->part), sheet->part);
        if (!sheet->doc.child("worksheet"))
            throw FileError("シート「" + sheet->name + "」はワークシートではありません。");
        LoadColumns(*sheet);
        LoadCells(*sheet, *package, cells);
        // Remembers the sheet's position in the file. WriteXlsx uses it to renumber sheet-local
        // defined names.
        sheet->fileIndex = index++;
        sheets.push_back(std::move(sheet));
    }
    return package;
}

// Rebuilds the sheet list, renumbers defined names, rewrites changed sheets, then reserialises the
// workbook-level parts. Every rebuilt part replaces its stored bytes before zipping.
std::string WriteXlsx(Package& package, const std::vector<SheetData*>& sheets, int active)
{
    std::map<std::string, std::string> rebuilt;
    pugi::xml_node workbook = package.workbook.child("workbook");
    // New sheet entries carry "r:id", so the workbook element must declare that prefix.
    if (!workbook.attribute("xmlns:r"))
        workbook.append_attribute("xmlns:r") = NsRelationships;
    (void)NsMain;

    // The sheet list, in the workbook's order, with new sheets given parts.
    pugi::xml_node list = workbook.child("sheets");
    // New sheets take ids above the largest kept one, so kept ids 1, 2 and 5 make the next new
    // sheet 6.
    unsigned maxId = 0;
    for (SheetData* sheet : sheets)
        for (const auto& [name, value] : sheet->entry)
            if (name == "sheetId")
                maxId = std::max(maxId, static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10)));
    std::map<int, int> newIndex;  // index as read -> index now
    // The list is rebuilt from the sheets vector, which sets the tab order, drops deleted sheets
    // and puts in new ones.
    while (pugi::xml_node child = list.first_child())
        list.remove_child(child);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        SheetData& sheet = *sheets[i];
        // An empty part marks a sheet that was never written. It gets a free part name, a
        // relationship and an override, and its cells are written in full.
        if (sheet.part.empty()) {
            sheet.part = freePartName(package, sheets);
            std::string id = addWorkbookRelationship(package, RelWorksheet, sheet.part);
            addOverride(package, sheet.part, TypeWorksheet);
            sheet.entry = {{"name", sheet.name}, {"sheetId", std::to_string(++maxId)}, {"r:id", id}};
            sheet.cellsChanged = true;
        }
        pugi::xml_node entry = list.append_child("sheet");
        for (auto& [name, value] : sheet.entry) {
            // Stored attributes keep their order and values. Only the name is refreshed, so a
            // renamed sheet is written under its new name.
            if (name == "name")
                value = sheet.name;
            entry.append_attribute(name.c_str()) = value.c_str();
        }
        if (sheet.fileIndex >= 0)
            newIndex[sheet.fileIndex] = static_cast<int>(i);
        sheet.fileIndex = static_cast<int>(i);
    }
    // Names scoped to a sheet follow it to its new position. Names whose sheet is not in newIndex
    // keep their value.
    for (pugi::xml_node name : workbook.child("definedNames").children("definedName"))
        if (pugi::xml_attribute local = name.attribute("localSheetId"))
            if (auto it = newIndex.find(local.as_int()); it != newIndex.end())
                local.set_value(it->second);
    pugi::xml_node view = workbook.child("bookViews").child("workbookView");
    if (!view)
        view = workbook.insert_child_before("bookViews", list).append_child("workbookView");
    setAttribute(view, "activeTab", std::to_string(active).c_str());
    // firstSheet is an index in the old tab order, so it is removed rather than kept.
    view.remove_attribute("firstSheet");

    bool anyCells = false;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        SheetData& sheet = *sheets[i];
        // Runs before the checks below, so a sheet whose only change is its selected flag is still
        // reserialised.
        bool changed = selectTab(sheet, static_cast<int>(i) == active);
        if (sheet.columnsChanged)
            writeColumns(sheet);
        if (sheet.cellsChanged)
            writeCells(sheet, package.strings);
        anyCells = anyCells || sheet.cellsChanged;
        // A sheet with no stored part yet is written even if nothing in it changed.
        if (changed || sheet.columnsChanged || sheet.cellsChanged || !HasPart(package, sheet.part))
            rebuilt[sheet.part] = serialize(sheet.doc);
        sheet.cellsChanged = sheet.columnsChanged = false;
    }
    // The calculation chain is dropped once any sheet's cells have been rewritten.
    if (anyCells)
        dropCalcChain(package);

    if (package.stylesPart.empty()) {
        package.stylesPart = directoryOf(package.workbookPart) + "styles.xml";
        addWorkbookRelationship(package, RelStyles, package.stylesPart);
        addOverride(package, package.stylesPart, TypeStyles);
    }
    if (package.stringsPart.empty()) {
        package.stringsPart = directoryOf(package.workbookPart) + "sharedStrings.xml";
        addWorkbookRelationship(package, RelStrings, package.stringsPart);
        addOverride(package, package.stringsPart, TypeStrings);
    }
    // These parts are written on every save. stringsDoc is serialised only after every sheet's
    // cells are written.
    rebuilt[package.stylesPart] = serialize(package.stylesDoc);
    rebuilt[package.stringsPart] = serialize(package.stringsDoc);
    rebuilt[package.workbookPart] = serialize(package.workbook);
    rebuilt[relsPartOf(package.workbookPart)] = serialize(package.workbookRels);
    rebuilt["[Content_Types].xml"] = serialize(package.contentTypes);

    // Parts in their order as read, then the new ones.
    for (auto& [name, bytes] : rebuilt) {
        if (!HasPart(package, name))
            package.order.push_back(name);
        package.raw.erase(name);
        package.bytes[name] = std::move(bytes);
    }
    // std::rotate over one element moves "[Content_Types].xml" to the front and keeps all other
    // parts in their order.
    auto types = std::find(package.order.begin(), package.order.end(), "[Content_Types].xml");
    if (types != package.order.end())
        std::rotate(package.order.begin(), types, types + 1);
    return ZipPackage(package);
}

}  // namespace wb::detail
