/*
 * Moves the route between the workbook and the model. ReadWorkbook counts both data sets of 縦断ｼｰﾄ,
 * checks every number the model will take, and only then fills the current data set, its block of
 * 区間外管 (40 rows per data set) and a raw text copy of both data sets. WriteProfileSheet clears and
 * rewrites both data sets, the other one from that raw copy, and then hands over to
 * WriteOuterPipeSheet. The IP, borehole and inlet functions follow the same order: fetch the
 * sheets, check the layout or the values, then change the model or the cells, so a thrown
 * RouteSheetError leaves both as they were.
 */
#include "route/sheetio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <string>
#include <vector>

#include "route/model.h"
#include "route/sheetlayout.h"
#include "route/unheld.h"
#include "runtime/numtext.h"
#include "workbook/workbook.h"

namespace route {

// The caller shows this when ReadResult::noChangeData is set; nothing in this file shows it.
const char* const NoChangeDataMessage = "変更データはありません。当初のデータ呼び出しをしてください。";

namespace {

using F = ProfileRow;

// The fields of 縦断ｼｰﾄ that the raw copy keeps.
constexpr std::array<int, 14> RawFields{1, 2, 3, 4, 5, 6, 7, 8, 14, 15, 16, 17, 18, 19};

// Section k sits in column k + 1. SectionPointCount is the section count plus one, so it goes up
// to 51.
constexpr int SectionColumns = 50;  // gradient sections in columns B..AY
// The writers clear at least this many utility columns, even when fewer utilities are stored.
constexpr int UtilityColumns = 5;   // buried utilities in columns B..F

bool blank(const wb::Sheet& sheet, int row, int col) { return rt::IsBlank(sheet.text(row, col)); }

// A cell holds something unless it is blank or the number 0 (the writer puts
// "0" into every empty numeric field).
bool holdsData(const wb::Sheet& sheet, int row, int col)
{
    // A stored 0 counts as empty. With data in rows 5..16 and a lone 0 in row 30, the block is 12
    // rows long.
    if (sheet.isNumber(row, col))
        return sheet.number(row, col) != 0;
    return !blank(sheet, row, col);
}

// The number of profile rows of the data set at column base b: down to the
// last row of rows 5..55 with any field holding data. Only filled cells are
// looked at, so a lone cell far down costs no more than one near the top.
int profileRowCount(const wb::Sheet& profile, int b)
{
    // Taking the first match from the back gives the lowest data row only as long as filledCells
    // lists cells in row order. For a match in sheet row 16 the result is 16 - 5 + 1 = 12.
    const std::vector<wb::CellPosition> cells = profile.filledCells();
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell)
        if (cell->row >= ProfileFirstRow && cell->row <= ProfileLastRow && cell->col > b &&
            cell->col <= b + F::FieldCount && holdsData(profile, cell->row, cell->col))
            return cell->row - ProfileFirstRow + 1;
    // No filled field in the data set's columns means an empty data set.
    return 0;
}

// The number in a cell, for a Single of the model: refused, naming the cell,
// when a Single cannot hold it.
double heldNumber(const wb::Sheet& sheet, int row, int col)
{
    // In ReadWorkbook and ReadInlets this is first called only for its throw, so every cell is
    // checked before anything is stored.
    const double value = sheet.number(row, col);
    if (!rt::FitsSingle(value))
        throw RouteSheetError(UnheldNumberMessage(SheetCellName(sheet.name(), row, col), sheet.text(row, col)));
    return value;
}

// The number of metres in a cell, for a Single of the model in millimetres:
// refused as above, and also when a Single holds the metres but not the
// millimetres, saying so.
double heldMillimetres(const wb::Sheet& sheet, int row, int col)
{
    // The check is on the metres first and then on the product. A value can pass as metres and
    // still fail here once it is multiplied by 1000.
    const double millimetres = heldNumber(sheet, row, col) * 1000;
    if (!rt::FitsSingle(millimetres))
        throw RouteSheetError(UnheldMillimetresMessage(SheetCellName(sheet.name(), row, col), sheet.text(row, col)));
    return millimetres;
}

// The fields of 縦断ｼｰﾄ read as numbers: 2..8 as they are, 16..19 in mm.
constexpr std::array<int, 11> NumberFields{2, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19};

// The number of cells from column B on, up to the first blank one.
int contiguousCount(const wb::Sheet& sheet, int row, int maxCount)
{
    // Column n + 2 starts at B. Counting stops at the first blank, so with B and C filled, D blank
    // and E filled the count is 2, and E is never read.
    int n = 0;
    while (n < maxCount && !blank(sheet, row, n + 2))
        ++n;
    return n;
}

Single single(double value) { return rt::ToSingle(value); }

// What a writer puts into a cell as a number must be one: a value that is not
// finite (a Single that overflowed on its way, such as a height typed in
// metres and written in millimetres) is refused, naming its cell, before
// anything is written.
RouteSheetError unwritable(std::string_view sheet, int row, int col)
{
    return RouteSheetError(SheetCellName(sheet, row, col) +
                           "へ書き込む値が大きすぎて書き込めません。何も書き込んでいません。");
}

void refuseUnwritable(float value, std::string_view sheet, int row, int col)
{
    // Only finiteness is checked. A float product such as a height × 1000 that overflowed shows up
    // here as infinity.
    if (!std::isfinite(value))
        throw unwritable(sheet, row, col);
}

// Every number WriteProfileSheet and WriteOuterPipeSheet write.
void checkWritable(const Model& m)
{
    // Walks the same rows, columns and clamps as WriteProfileSheet and WriteOuterPipeSheet, so
    // every number they set has been checked before either one writes.
    const int b = m.SetColumnBase[m.DataSet];
    // The clamp keeps indexes inside Rows whatever ProfileRowCount holds. Profile row i is sheet
    // row i + 4.
    const int n = std::clamp<int>(m.ProfileRowCount, 0, MaxProfileRows);
    for (int i = 1; i <= n; ++i) {
        const ProfileRowRecord& row = m.Rows[i];
        for (int k = 2; k <= 13; ++k)
            refuseUnwritable(row.ProfileValue[k], ProfileSheetName, i + 4, b + k);
        const float sizes[] = {row.InnerHeight, row.BottomThick, row.TopThick, row.FoundationThick};
        for (int k = 0; k < 4; ++k)
            refuseUnwritable(sizes[k] * 1000.0f, ProfileSheetName, i + 4, b + 16 + k);
    }
    // Data set 1 sits 40 rows below data set 0. For example, section diameters are on row 19 for
    // data set 0 and row 59 for data set 1.
    const int o = 40 * m.DataSet;
    // Utility slot 0 is unused, so the highest index is the size less one.
    const int pipes = std::clamp<int>(m.BuriedPipeCount, 0, static_cast<int>(m.BuriedPipeName.size()) - 1);
    for (int k = 1; k <= pipes; ++k)
        for (int c = 1; c <= 3; ++c)
            refuseUnwritable(m.BuriedPipe[k][c], OuterPipeSheetName, o + 23 + c, k + 1);
    const int boxes = std::clamp<int>(m.BuriedBoxCount, 0, static_cast<int>(m.BuriedBoxName.size()) - 1);
    for (int k = 1; k <= boxes; ++k)
        for (int c = 1; c <= 4; ++c)
            refuseUnwritable(m.BuriedBox[k][c], OuterPipeSheetName, o + 28 + c, k + 1);
    // Four section points give three sections, written to columns B..D.
    const int sections = std::clamp<int>(m.SectionPointCount - 1, 0, SectionColumns);
    for (int k = 1; k <= sections; ++k) {
        refuseUnwritable(m.SectionPipeDia[k], OuterPipeSheetName, o + 19, k + 1);
        refuseUnwritable(m.SectionGrade[k], OuterPipeSheetName, o + 21, k + 1);
    }
}

}  // namespace

// Works in three passes: count both data sets, check every number, then store. Each throw happens
// in the first two passes, before the model changes.
ReadResult ReadWorkbook(Model& m, wb::Workbook& book)
{
    const wb::Sheet& profile = book.sheet(ProfileSheetName);
    const wb::Sheet& outer = book.sheet(OuterPipeSheetName);

    // Both data sets are counted because the raw copy keeps both, and either one going over 50
    // rows is refused.
    std::array<int, 2> counts{};
    for (int d = 0; d <= 1; ++d) {
        counts[d] = profileRowCount(profile, m.SetColumnBase[d]);
        // Rows 5..55 give 51 rows, so a filled row 55 yields 51 and is refused.
        if (counts[d] > MaxProfileRows)
            throw RouteSheetError(std::string(ProfileSheetName) + "の" + (d == 0 ? "当初" : "変更") +
                                  "のデータが50行を超えています（" + std::to_string(counts[d]) +
                                  "行）。50行以内にしてから読み込んでください。");
    }

    // Every number the model will hold fits it, before anything changes.
    const int b = m.SetColumnBase[m.DataSet];
    const int n = counts[m.DataSet];
    const int o = 40 * m.DataSet;
    for (int i = 1; i <= n; ++i)
        for (int k : NumberFields)
            heldNumber(profile, i + 4, b + k);
    // Sections are counted on the diameter row (o + 19). Buried pipes are counted on their first
    // value row (o + 24) and boxes on theirs (o + 29).
    const int sections = contiguousCount(outer, o + 19, SectionColumns);
    for (int k = 1; k <= sections; ++k)
        for (int row : {o + 19, o + 21})
            heldNumber(outer, row, k + 1);
    const int buriedPipes = contiguousCount(outer, o + 24, UtilityColumns);
    for (int k = 1; k <= buriedPipes; ++k)
        for (int c = 1; c <= 3; ++c)
            heldNumber(outer, o + 23 + c, k + 1);
    const int buriedBoxes = contiguousCount(outer, o + 29, UtilityColumns);
    for (int k = 1; k <= buriedBoxes; ++k)
        for (int c = 1; c <= 4; ++c)
            heldNumber(outer, o + 28 + c, k + 1);

    // The raw copy of both data sets.
    for (int d = 0; d <= 1; ++d) {
        // This shadows the outer b with the column base of each data set in turn.
        int b = m.SetColumnBase[d];
        m.RawRowCount[d] = static_cast<Integer>(counts[d]);
        for (int i = 1; i <= MaxProfileRows; ++i)
            for (int k : RawFields)
                m.RawSheetText[d][i][k] = i <= counts[d] ? profile.text(i + 4, b + k) : std::string();
    }

    // The current data set.
    m.ProfileRowCount = static_cast<Integer>(n);
    // Field 15, the pipe name, is not stored in Rows. It lives only in the raw copy, which
    // WriteProfileSheet reads back.
    for (int i = 1; i <= MaxProfileRows; ++i) {
        bool read = i <= n;
        m.Rows[i].ProfileText[1] = read ? profile.text(i + 4, b + 1) : std::string();
        for (int k = 2; k <= 8; ++k)
            m.Rows[i].ProfileText[k] = read ? rt::GeneralText(profile.number(i + 4, b + k)) : std::string();
        for (int k = 9; k <= 13; ++k)
            m.Rows[i].ProfileText[k].clear();  // computed by RecalcProfile
        m.Rows[i].ManholeType = read ? profile.text(i + 4, b + 14) : std::string();
        // Millimetres become metres, so 1500 is stored as 1.5.
        m.Rows[i].InnerHeight = read ? single(profile.number(i + 4, b + 16) / 1000) : 0;
        m.Rows[i].BottomThick = read ? single(profile.number(i + 4, b + 17) / 1000) : 0;
        m.Rows[i].TopThick = read ? single(profile.number(i + 4, b + 18) / 1000) : 0;
        m.Rows[i].FoundationThick = read ? single(profile.number(i + 4, b + 19) / 1000) : 0;
    }

    // The block of 区間外管.
    for (int j = 0; j <= 3; ++j) {
        m.InflowPipe[j] = outer.text(o + 2 + j, 2);
        m.OutflowPipe[j] = outer.text(o + 2 + j, 3);
    }
    // With no sections the count of points is 1.
    m.SectionPointCount = static_cast<Integer>(sections + 1);
    for (int k = 1; k <= SectionColumns; ++k) {
        bool read = k <= sections;
        m.SectionPipeDia[k] = read ? single(outer.number(o + 19, k + 1)) : 0;
        m.SectionRoute[k] = read ? outer.text(o + 20, k + 1) : std::string();
        m.SectionGrade[k] = read ? single(outer.number(o + 21, k + 1)) : 0;
    }
    // A junction pipe belongs to profile row `row` and sits in column row + 1. Pipes 1..4 are on
    // sheet rows o + 8..o + 11 and pipes 5..8 on o + 13..o + 16.
    for (int row = 1; row <= MaxProfileRows; ++row)
        for (int t = 1; t <= 4; ++t) {
            bool read = row <= n;
            m.Rows[row].JunctionPipe[t] = read ? outer.text(o + 7 + t, row + 1) : std::string();
            m.Rows[row].JunctionPipe[t + 4] = read ? outer.text(o + 12 + t, row + 1) : std::string();
        }
    m.BuriedPipeCount = static_cast<Integer>(buriedPipes);
    // Every slot is written, so slots past the count are emptied rather than keeping old values.
    for (int k = 1; k < static_cast<int>(m.BuriedPipeName.size()); ++k) {
        bool read = k <= m.BuriedPipeCount;
        for (int c = 1; c <= 3; ++c)
            m.BuriedPipe[k][c] = read ? single(outer.number(o + 23 + c, k + 1)) : 0;
        m.BuriedPipeName[k] = read ? outer.text(o + 27, k + 1) : std::string();
    }
    m.BuriedBoxCount = static_cast<Integer>(buriedBoxes);
    for (int k = 1; k < static_cast<int>(m.BuriedBoxName.size()); ++k) {
        bool read = k <= m.BuriedBoxCount;
        for (int c = 1; c <= 4; ++c)
            m.BuriedBox[k][c] = read ? single(outer.number(o + 28 + c, k + 1)) : 0;
        m.BuriedBoxName[k] = read ? outer.text(o + 33, k + 1) : std::string();
    }

    // These are set to fixed values on every read, whatever the model held before.
    m.SandBedThick = 100;
    for (int i = 1; i <= n; ++i)
        m.Rows[i].RowSandBedThick = 100;
    m.PipeDimMode = 0;

    ReadResult result;
    // The model has already been filled at this point, with empty rows when the 変更 block is empty.
    result.noChangeData = m.DataSet == 1 && m.RawRowCount[1] == 0;
    return result;
}

// The order is: fetch both sheets, check the layout, check the values, and only then activate,
// clear and write.
void WriteProfileSheet(const Model& m, wb::Workbook& book)
{
    wb::Sheet& profile = book.sheet(ProfileSheetName);
    // Fetched only so that a missing 区間外管 throws before 縦断ｼｰﾄ is touched.
    book.sheet(OuterPipeSheetName);  // both sheets are there before anything changes
    CheckSideTableLayout(book);
    checkWritable(m);
    const int b = m.SetColumnBase[m.DataSet];
    const int n = std::clamp<int>(m.ProfileRowCount, 0, MaxProfileRows);

    // The pipe names of the current data set come from the raw copy, where
    // they move with their rows when rows are inserted or deleted.
    const auto& pipeNames = m.RawSheetText[m.DataSet == 1 ? 1 : 0];

    // The rows the readers read, in both data sets' columns, are emptied;
    // what the user keeps elsewhere on the sheet stays.
    book.activate(profile);
    // Only fields 1..FieldCount of rows 5..55 are cleared, in both data sets' columns.
    for (int d = 0; d <= 1; ++d)
        for (int row = ProfileFirstRow; row <= ProfileLastRow; ++row)
            for (int k = 1; k <= F::FieldCount; ++k)
                profile.clear(row, m.SetColumnBase[d] + k);
    // The sheet is laid out again after clearing and before the values go in.
    FormatWorkbook(m, book);

    for (int i = 1; i <= n; ++i) {
        profile.setText(i + 4, b + 1, m.Rows[i].ProfileText[1]);
        for (int k = 2; k <= 13; ++k)
            profile.setNumber(i + 4, b + k, m.Rows[i].ProfileValue[k]);
        profile.setText(i + 4, b + F::ManholeType, m.Rows[i].ManholeType);
        // The name is taken from raw-copy row i, which has to match the order of Rows.
        profile.setText(i + 4, b + F::PipeName, pipeNames[i][F::PipeName]);
        // Metres are written as millimetres, the reverse of ReadWorkbook.
        profile.setNumber(i + 4, b + 16, m.Rows[i].InnerHeight * 1000.0f);
        profile.setNumber(i + 4, b + 17, m.Rows[i].BottomThick * 1000.0f);
        profile.setNumber(i + 4, b + 18, m.Rows[i].TopThick * 1000.0f);
        profile.setNumber(i + 4, b + 19, m.Rows[i].FoundationThick * 1000.0f);
    }

    const int other = m.DataSet == 0 ? 1 : 0;
    const int otherBase = m.SetColumnBase[other];
    const int otherRows = std::clamp<int>(m.RawRowCount[other], 0, MaxProfileRows);
    // The other data set goes back as the text it was read with, limited to the raw fields and its
    // raw row count.
    for (int i = 1; i <= otherRows; ++i)
        for (int k : RawFields)
            profile.setText(i + 4, otherBase + k, m.RawSheetText[other][i][k]);

    // This checks the layout and the values again before upgrading the layout.
    WriteOuterPipeSheet(m, book);
}

// The values are checked before UpgradeSideTableLayout, so a refused value also leaves the older
// layout where it was.
void WriteOuterPipeSheet(const Model& m, wb::Workbook& book)
{
    wb::Sheet& outer = book.sheet(OuterPipeSheetName);
    wb::Sheet& profile = book.sheet(ProfileSheetName);
    CheckSideTableLayout(book);
    checkWritable(m);
    UpgradeSideTableLayout(book);
    const int o = 40 * m.DataSet;
    const int n = std::clamp<int>(m.ProfileRowCount, 0, MaxProfileRows);

    for (int j = 0; j <= 3; ++j) {
        outer.setText(o + 2 + j, 2, m.InflowPipe[j]);
        outer.setText(o + 2 + j, 3, m.OutflowPipe[j]);
    }
    // Junction cells past the row count are cleared across all 50 row columns.
    for (int row = 1; row <= MaxProfileRows; ++row)
        for (int t = 1; t <= 4; ++t) {
            if (row <= n) {
                outer.setText(o + 7 + t, row + 1, m.Rows[row].JunctionPipe[t]);
                outer.setText(o + 12 + t, row + 1, m.Rows[row].JunctionPipe[t + 4]);
            } else {
                outer.clear(o + 7 + t, row + 1);
                outer.clear(o + 12 + t, row + 1);
            }
        }

    const int pipes = std::clamp<int>(m.BuriedPipeCount, 0, static_cast<int>(m.BuriedPipeName.size()) - 1);
    // The loop runs to at least five columns. With 2 pipes, B and C are written and D..F are
    // cleared.
    for (int k = 1; k <= std::max(pipes, UtilityColumns); ++k) {
        for (int c = 1; c <= 3; ++c)
            k <= pipes ? outer.setNumber(o + 23 + c, k + 1, m.BuriedPipe[k][c]) : outer.clear(o + 23 + c, k + 1);
        k <= pipes ? outer.setText(o + 27, k + 1, m.BuriedPipeName[k]) : outer.clear(o + 27, k + 1);
    }
    const int boxes = std::clamp<int>(m.BuriedBoxCount, 0, static_cast<int>(m.BuriedBoxName.size()) - 1);
    for (int k = 1; k <= std::max(boxes, UtilityColumns); ++k) {
        for (int c = 1; c <= 4; ++c)
            k <= boxes ? outer.setNumber(o + 28 + c, k + 1, m.BuriedBox[k][c]) : outer.clear(o + 28 + c, k + 1);
        k <= boxes ? outer.setText(o + 33, k + 1, m.BuriedBoxName[k]) : outer.clear(o + 33, k + 1);
    }

    const int b = m.SetColumnBase[m.DataSet];
    // The manhole types are written here as well, so calling this function on its own still
    // updates them on 縦断ｼｰﾄ.
    for (int i = 1; i <= n; ++i)
        profile.setText(i + 4, b + F::ManholeType, m.Rows[i].ManholeType);

    const int sections = std::clamp<int>(m.SectionPointCount - 1, 0, SectionColumns);
    // For columns past the last section, all three section rows are cleared.
    for (int k = 1; k <= SectionColumns; ++k) {
        if (k <= sections) {
            outer.setNumber(o + 19, k + 1, m.SectionPipeDia[k]);
            outer.setText(o + 20, k + 1, m.SectionRoute[k]);
            outer.setNumber(o + 21, k + 1, m.SectionGrade[k]);
        } else {
            for (int r = 19; r <= 21; ++r)
                outer.clear(o + r, k + 1);
        }
    }
}

namespace {

// ＩＰ座標入力: point j in row j + 5, at most 51 points.
constexpr int IpFirstRow = 5;
// Points go in rows 5 to 55.
constexpr int IpSheetPoints = 51;
constexpr int IpXColumn = 2;
constexpr int IpYColumn = 3;
constexpr int IpRadiusColumn = 5;

}  // namespace

// Counting stops at the first row missing X or Y. The values are converted to millimetres and
// checked in a buffer, and then the sheet is activated and the model filled.
void ReadIpSheet(Model& m, wb::Workbook& book)
{
    wb::Sheet& ip = book.sheet(IpSheetName);
    int n = 0;
    while (n < IpSheetPoints && !ip.isEmpty(IpFirstRow + n, IpXColumn) && !ip.isEmpty(IpFirstRow + n, IpYColumn))
        ++n;
    // X, Y and radius of every point, in mm, checked before the model changes.
    std::vector<std::array<double, 3>> points(static_cast<std::size_t>(n));
    for (int j = 1; j <= n; ++j) {
        const int row = IpFirstRow + j - 1;
        auto& p = points[static_cast<std::size_t>(j - 1)];
        p[0] = heldMillimetres(ip, row, IpXColumn);
        p[1] = heldMillimetres(ip, row, IpYColumn);
        // An empty radius cell is read as 0.
        p[2] = ip.isEmpty(row, IpRadiusColumn) ? 0 : heldMillimetres(ip, row, IpRadiusColumn);
    }
    book.activate(ip);
    // The count leaves out the start point and the end point, so 5 filled rows give IpCount 3.
    m.IpCount = static_cast<Integer>(n - 2);
    for (int j = 1; j <= n; ++j) {
        const auto& p = points[static_cast<std::size_t>(j - 1)];
        // The IP arrays are indexed from 0, unlike the profile, inlet and utility arrays here.
        m.IpX[j - 1] = single(p[0]);
        m.IpY[j - 1] = single(p[1]);
        m.IpRadius[j - 1] = single(p[2]);
    }
}

void WriteIpPoints(const Model& m, int count, wb::Workbook& book)
{
    wb::Sheet& ip = book.sheet(IpSheetName);
    // The count is clamped to the 51 sheet rows. A negative count clears every row.
    const int n = std::clamp(count, 0, IpSheetPoints);
    for (int j = 0; j < n; ++j) {
        const std::size_t k = static_cast<std::size_t>(j);
        // Millimetres are converted to metres as a Single. A check pass over all points runs
        // before any cell is written.
        refuseUnwritable(single(m.IpX[k] / 1000), IpSheetName, IpFirstRow + j, IpXColumn);
        refuseUnwritable(single(m.IpY[k] / 1000), IpSheetName, IpFirstRow + j, IpYColumn);
    }
    for (int j = 0; j < IpSheetPoints; ++j) {
        const int row = IpFirstRow + j;
        if (j >= n) {
            // Only X and Y are cleared; the radius column stays as it is.
            ip.clear(row, IpXColumn);
            ip.clear(row, IpYColumn);
            continue;
        }
        const std::size_t k = static_cast<std::size_t>(j);
        ip.setNumber(row, IpXColumn, single(m.IpX[k] / 1000));
        ip.setNumber(row, IpYColumn, single(m.IpY[k] / 1000));
    }
}

void ClearIpPoints(wb::Workbook& book)
{
    wb::Sheet& ip = book.sheet(IpSheetName);
    for (int j = 0; j < IpSheetPoints; ++j) {
        ip.clear(IpFirstRow + j, IpXColumn);
        ip.clear(IpFirstRow + j, IpYColumn);
    }
}

void ReadBoreholeInputs(Model& m, wb::Workbook& book)
{
    const wb::Sheet& outer = book.sheet(OuterPipeSheetName);
    // The column depends on whether the workbook already has the newer layout. Nothing here
    // upgrades it, so an older workbook is read where its data lies.
    const int col = HasSideTableLayout(book) ? BoreholeColumn : OldBoreholeColumn;
    const int top = BoreholeFirstRow;
    BoreholeInputs& inputs = m.Borehole;
    // The four inputs and the datum level share column col in rows top..top + 4. Layers use col +
    // 1..col + 2 and N values col + 3..col + 4 on the same rows, down to top + 14.
    for (int i = 0; i <= 3; ++i)
        inputs.Inputs[i] = outer.text(top + i, col);
    inputs.DatumLevel = outer.text(top + 4, col);
    for (int i = 1; i <= 15; ++i)
        for (int j = 1; j <= 2; ++j) {
            inputs.Layers[i][j] = outer.text(top - 1 + i, col + j);
            inputs.NValues[i][j] = outer.text(top - 1 + i, col + 2 + j);
        }
}

void WriteBoreholeInputs(const Model& m, wb::Workbook& book)
{
    wb::Sheet& outer = book.sheet(OuterPipeSheetName);
    // After the upgrade, writing always goes to the newer columns, whatever layout the workbook
    // had.
    UpgradeSideTableLayout(book);
    const int col = BoreholeColumn;
    const int top = BoreholeFirstRow;
    const BoreholeInputs& inputs = m.Borehole;
    // Empty text clears the cell instead of writing an empty string.
    auto put = [&outer](int row, int c, const std::string& text) {
        if (text.empty())
            outer.clear(row, c);
        else
            outer.setText(row, c, text);
    };
    for (int i = 0; i <= 3; ++i)
        put(top + i, col, inputs.Inputs[i]);
    put(top + 4, col, inputs.DatumLevel);
    for (int i = 1; i <= 15; ++i)
        for (int j = 1; j <= 2; ++j) {
            put(top - 1 + i, col + j, inputs.Layers[i][j]);
            put(top - 1 + i, col + 2 + j, inputs.NValues[i][j]);
        }
}

namespace {

// An IP section no 16-bit number holds, in the inlet row's cell.
RouteSheetError sectionTooLarge(std::string_view sheet, int row, int col, const std::string& text)
{
    return RouteSheetError(SheetCellName(sheet, row, col) + "の値「" + text +
                           "」は IP 区間の番号として大きすぎます（-32768 から 32767 まで）。");
}

}  // namespace

void ReadInlets(Model& m, wb::Workbook& book)
{
    const wb::Sheet& outer = book.sheet(OuterPipeSheetName);
    // The column is chosen by layout as in ReadBoreholeInputs. Counting looks at col + 1, the X
    // cell.
    const int col = HasSideTableLayout(book) ? InletColumn : OldInletColumn;
    int n = 0;
    while (n < InletMaxCount && !outer.isEmpty(InletFirstRow + n, col + 1))
        ++n;
    // Every value is checked first, so a value out of range changes nothing.
    std::array<Integer, InletMaxCount + 1> sections{};
    // Each row checks the six Single cells and the section together, and keeps the converted
    // sections so the storing loop does not convert them again.
    for (int j = 1; j <= n; ++j) {
        const int row = InletFirstRow + j - 1;
        for (int c = 0; c <= 5; ++c)
            heldNumber(outer, row, col + c);
        try {
            sections[j] = rt::ToInteger(outer.number(row, col + 6));
        } catch (const rt::OverflowError&) {
            // The overflow is reported against the section cell, with the text as shown on the
            // sheet.
            throw sectionTooLarge(outer.name(), row, col + 6, outer.text(row, col + 6));
        }
    }
    m.InletCount = static_cast<Integer>(n);
    // Only rows 1..n are written. Inlet slots past the new count keep what they held.
    for (int j = 1; j <= n; ++j) {
        int row = InletFirstRow + j - 1;
        m.InletDepth[j] = single(outer.number(row, col));
        m.InletPos[j][1] = single(outer.number(row, col + 1));
        m.InletPos[j][2] = single(outer.number(row, col + 2));
        m.InletJoinPos[j][1] = single(outer.number(row, col + 3));
        m.InletJoinPos[j][2] = single(outer.number(row, col + 4));
        m.InletGround[j] = single(outer.number(row, col + 5));
        m.InletSection[j] = sections[j];
    }
}

void WriteInletRows(wb::Workbook& book, const std::vector<InletRowTexts>& rows)
{
    wb::Sheet& outer = book.sheet(OuterPipeSheetName);
    // Rows past InletMaxCount are ignored.
    const int n = std::min<int>(static_cast<int>(rows.size()), InletMaxCount);
    // The layout is checked before the texts, matching the refusal order that WriteInlets
    // describes.
    CheckSideTableLayout(book);
    // What ReadInlets would refuse is never written.
    for (int j = 1; j <= n; ++j) {
        const int row = InletFirstRow + j - 1;
        const InletRowTexts& texts = rows[static_cast<std::size_t>(j - 1)];
        for (int c = 0; c < 6; ++c)
            if (!rt::FitsSingle(rt::Val(texts[static_cast<std::size_t>(c)])))
                throw unwritable(OuterPipeSheetName, row, InletColumn + c);
        try {
            rt::ToInteger(rt::Val(texts[6]));
        } catch (const rt::OverflowError&) {
            throw sectionTooLarge(OuterPipeSheetName, row, InletColumn + 6, texts[6]);
        }
    }
    // The upgrade happens only once every text has passed.
    UpgradeSideTableLayout(book);
    for (int j = 1; j <= InletMaxCount; ++j) {
        const int row = InletFirstRow + j - 1;
        for (int c = 0; c < 7; ++c) {
            // All InletMaxCount rows are touched, so inlets from an earlier, longer list are
            // cleared.
            if (j > n)
                outer.clear(row, InletColumn + c);
            else
                outer.setText(row, InletColumn + c, rows[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(c)]);
        }
    }
}

// Turns the model's inlets into cell texts and leaves the checking and writing to WriteInletRows.
void WriteInlets(const Model& m, wb::Workbook& book)
{
    // Refused in the order WriteInletRows refuses: the sheet, the layout,
    // then the values.
    book.sheet(OuterPipeSheetName);
    CheckSideTableLayout(book);
    const int n = std::clamp<int>(m.InletCount, 0, InletMaxCount);
    std::vector<InletRowTexts> rows;
    for (int j = 1; j <= n; ++j) {
        const int row = InletFirstRow + j - 1;
        const float values[] = {m.InletDepth[j],      m.InletPos[j][1],     m.InletPos[j][2],
                                m.InletJoinPos[j][1], m.InletJoinPos[j][2], m.InletGround[j]};
        InletRowTexts texts;
        for (int c = 0; c < 6; ++c) {
            // A non-finite value is refused here, before rt::GeneralText makes a text of it.
            refuseUnwritable(values[c], OuterPipeSheetName, row, InletColumn + c);
            texts[static_cast<std::size_t>(c)] = rt::GeneralText(values[c]);
        }
        // The section is an Integer, so its decimal text passes WriteInletRows' rt::ToInteger
        // check.
        texts[6] = std::to_string(m.InletSection[j]);
        rows.push_back(std::move(texts));
    }
    WriteInletRows(book, rows);
}

}  // namespace route
