/*
 * Writes the quantity records of one data set into 本管データ and 人孔データ. WriteQuantitySheets builds a
 * Plan from TransferMode and runs check, which tests the sheets, row ranges, first record rows and
 * numbers before anything is touched. Only then does it call writeMainPipes and writeManholes.
 * Both writers turn record insert + k - 1 into a sheet row, write one record per span or per
 * manhole, and, when erase is set, clear the records after the last one written up to a fixed
 * count. Route names come from sectionOf, which finds a row's gradient section by its station.
 */
#include "route/transfer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "route/model.h"
#include "runtime/numtext.h"
#include "workbook/workbook.h"

namespace route {

namespace {

using F = ProfileRow;

// Each erase area is this many records long, counted from the insert record. Records after the
// last one written are emptied up to the end of the area.
constexpr int MainPipeEraseRecords = 40;   // the area that starts at the first record
constexpr int ManholeEraseRecords = 28;

// The values of one manhole type, added into columns 14 and 15 of a main-pipe record. small marks
// a manhole whose name is replaced.
struct ManholeTypeValues {
    float first = 0;
    float second = 0;
    bool small = false;
};

// By the first character of the manhole type of row i.
ManholeTypeValues typeValues(const Model& m, int i)
{
    // Only the first character decides. "1号" gives 0.525 and 0.45, and "小型" gives 0.3 and 0.3 with
    // small set. Any other first character gives zeros with no small mark.
    const std::string first = rt::Left(m.Rows[i].ManholeType, 1);
    if (first == "0")
        return {0.45f, 0.375f, false};
    if (first == "1")
        return {0.525f, 0.45f, false};
    if (first == "小")
        return {0.3f, 0.3f, true};
    return {};
}

// The gradient section row i lies in (its station from RefStation(h) up to,
// not including, RefStation(h + 1)), or 0.
int sectionOf(const Model& m, int i)
{
    const Single s = rt::ToSingle(rt::Val(m.Rows[i].ProfileText[F::Station]));
    // Sections run from 1 to SectionPointCount - 1, capped at 49. Example: with RefStation 0, 50
    // and 100 and SectionPointCount 3, station 50 lies in section 2, but station 100 lies in none,
    // so the result is 0.
    const int last = std::min<int>(m.SectionPointCount - 1, MaxProfileRows - 1);
    for (int h = 1; h <= last; ++h)
        if (m.RefStation[h] <= s && s < m.RefStation[h + 1])
            return h;
    return 0;
}

// A change point is a profile row but not a manhole. Main-pipe spans run through it, while manhole
// records skip it.
bool isManhole(const Model& m, int i) { return m.Rows[i].ProfileText[F::ManholeNo] != ChangePointName; }

struct Plan {
    bool mainPipe = false;
    bool manholes = false;
};

// TransferMode 0 writes only main pipes, 1 writes only manholes, and any other value writes both.
Plan planOf(const Model& m) { return Plan{m.TransferMode != 1, m.TransferMode != 0}; }

std::string badInsertRow(const char* sheet)
{
    return std::string(sheet) + "の先頭行番号では、シートの1行目より上に書き込むことになります。先頭行番号を確認してください。";
}

// Everything checked before the first cell is written.
std::string check(const Model& m, wb::Workbook& book, const Plan& plan)
{
    const int d = m.DataSet;
    if (plan.mainPipe && !book.find(MainPipeSheet))
        return std::string("エクセルブックに「") + MainPipeSheet + "」シートがありません。シートを用意してから転送してください。";
    if (plan.manholes && !book.find(ManholeSheet))
        return std::string("エクセルブックに「") + ManholeSheet + "」シートがありません。シートを用意してから転送してください。";
    // Each sheet: its rows within the profile, and its first record (the
    // first row written or emptied) on the sheet.
    struct Side {
        bool planned;
        int k;
        const char* sheet;
        int lastRowOfSpan;   // 1 for spans (start to end - 1), 0 for manholes
        // Either MainPipeRecordRow or ManholeRecordRow. The first record has the lowest row, since
        // both functions grow by 2 per record.
        int (*recordRow)(int, int);
    };
    const Side sides[2] = {{plan.mainPipe, 0, MainPipeSheet, 1, MainPipeRecordRow},
                           {plan.manholes, 1, ManholeSheet, 0, ManholeRecordRow}};
    for (const Side& side : sides) {
        if (!side.planned)
            continue;
        const int start = m.TransferStartRow[side.k], end = m.TransferEndRow[side.k];
        // Main pipes cover rows start to end - 1, and manholes cover start to end. So start 3 with
        // end 3 writes one manhole record but no main-pipe record.
        const bool writes = start <= end - side.lastRowOfSpan;
        // Checked even when no record would be written.
        if (end > m.ProfileRowCount)
            return EndRowMessage;
        if (writes && start < 1)
            return std::string(side.sheet) + "の開始行は1以上を入力してください。";
        // Example: main pipes in data set 0 with insert -10 give row 2·(-10) + 20 = 0, which is
        // refused. An erase alone needs the same check, because it clears from the insert record
        // on.
        if ((writes || m.TransferErase[side.k] == 1) && side.recordRow(m.TransferInsertRow[side.k], d) < 1)
            return badInsertRow(side.sheet);
    }
    // Every number written is one a cell can hold.
    if (plan.mainPipe)
        for (int i = std::max<int>(m.TransferStartRow[0], 1); i <= m.TransferEndRow[0] - 1; ++i)
            if (!std::isfinite(rt::ToSingle(m.Rows[i].RowSandBedThick / 1000)))
                return std::string(MainPipeSheet) + "へ書き込む行" + std::to_string(i) +
                       "の砂基礎厚が大きすぎて書き込めません。何も書き込んでいません。";
    // An empty message means everything may be written.
    return {};
}

void writeMainPipes(const Model& m, wb::Sheet& sheet)
{
    const int d = m.DataSet;
    const int start = m.TransferStartRow[0], end = m.TransferEndRow[0], insert = m.TransferInsertRow[0];
    int k = 0;
    // Record k describes the span from row i to row i + 1, giving end - start records. With insert
    // 1 in data set 1, the first record lands in row 2·1 + 20 + 1 = 23.
    for (int i = start; i <= end - 1; ++i) {
        ++k;
        const int row = MainPipeRecordRow(insert + k - 1, d);
        sheet.setText(row, 5, m.Rows[i].ProfileText[F::ManholeNo]);
        sheet.setText(row, 6, m.Rows[i + 1].ProfileText[F::ManholeNo]);
        sheet.setText(row, 7, m.Rows[i + 1].ProfileText[F::Span]);
        sheet.setText(row, 8, m.Rows[i].DigDepthText[2]);
        sheet.setText(row, 9, m.Rows[i + 1].DigDepthText[1]);
        sheet.setText(row, 10, m.Rows[i].ProfileText[F::CoverDown]);
        sheet.setText(row, 11, m.Rows[i + 1].ProfileText[F::CoverUp]);
        // The sand bed thickness and the outer-diameter code are divided by 1000, so mm become m.
        sheet.setNumber(row, 22, rt::ToSingle(m.Rows[i].RowSandBedThick / 1000));
        sheet.setNumber(row, 23, rt::ToSingle(static_cast<double>(m.Rows[i].PipeOuterCode) / 1000));
        sheet.setNumber(row, 24, rt::ToSingle(0.1));
        const ManholeTypeValues a = typeValues(m, i), b = typeValues(m, i + 1);
        // The small-type names replace the manhole names just written, so these writes must come
        // after them.
        if (a.small)
            sheet.setText(row, 5, "小型人孔");
        if (b.small)
            sheet.setText(row, 6, "小型人孔");
        // Example: a "1号" upstream and a "小型" downstream give about 0.825 (0.525 + 0.3) and 0.75
        // (0.45 + 0.3).
        sheet.setNumber(row, 14, a.first + b.first);
        sheet.setNumber(row, 15, a.second + b.second);
        // The route name of the record's own span.
        if (const int h = sectionOf(m, i))
            sheet.setText(row, 4, m.SectionRoute[h]);
    }
    // Clears from the first unwritten record through record insert + 39. Columns 22 to 24 are left
    // alone. When k is 40 or more, nothing is cleared.
    if (m.TransferErase[0] == 1)
        for (int r = insert + k; r <= insert + MainPipeEraseRecords - 1; ++r) {
            const int row = MainPipeRecordRow(r, d);
            for (int c = 4; c <= 11; ++c)
                sheet.clear(row, c);
            sheet.clear(row, 14);
            sheet.clear(row, 15);
        }
}

void writeManholes(const Model& m, wb::Sheet& sheet)
{
    const int d = m.DataSet;
    const int start = m.TransferStartRow[1], end = m.TransferEndRow[1], insert = m.TransferInsertRow[1];
    // Record k, counted from 1, maps to sheet row 2·(insert + k - 1) + 4 + d.
    auto recordRow = [&](int k) { return ManholeRecordRow(insert + k - 1, d); };
    int k = 0;
    // Covers rows start to end inclusive. Change points are skipped, so k counts manholes only.
    for (int i = start; i <= end; ++i) {
        if (!isManhole(m, i))
            continue;
        ++k;
        const int row = recordRow(k);
        sheet.setText(row, 4, m.Rows[i].ProfileText[F::ManholeNo]);
        sheet.setText(row, 5, m.Rows[i].ProfileText[F::GroundHeight]);
        sheet.setText(row, 6, m.Rows[i].ProfileText[F::InvertUp]);
        sheet.setText(row, 7, m.Rows[i].ProfileText[F::InvertDown]);
        sheet.setText(row, 8, m.Rows[i].JunctionPipe[1]);
        sheet.setText(row, 9, m.Rows[i].JunctionPipe[5]);
        // The route name of the manhole's own section.
        if (const int h = sectionOf(m, i))
            sheet.setText(row, 3, m.SectionRoute[h]);
    }
    if (k >= 1) {
        // The first record's upstream invert is replaced: by InflowPipe[0] when the transfer
        // starts at profile row 1, otherwise by the start row's upstream invert.
        sheet.setText(recordRow(1), 6, start == 1 ? m.InflowPipe[0] : m.Rows[start].ProfileText[F::InvertUp]);
        // The route's last manhole takes the outflow pipe and the last section.
        if (end == m.ProfileRowCount) {
            sheet.setText(recordRow(k), 7, m.OutflowPipe[0]);
            const int lastSection = std::clamp<int>(m.SectionPointCount - 1, 0, MaxProfileRows);
            sheet.setText(recordRow(k), 3, m.SectionRoute[lastSection]);
        }
    }
    // Clears records k + 1 to 28 of this transfer, in columns 3 to 13.
    if (m.TransferErase[1] == 1)
        for (int j = k + 1; j <= ManholeEraseRecords; ++j)
            for (int c = 3; c <= 13; ++c)
                sheet.clear(recordRow(j), c);
}

}  // namespace

TransferResult WriteQuantitySheets(const Model& m, wb::Workbook& book)
{
    const Plan plan = planOf(m);
    // check runs before the sheet is activated, so a refused transfer leaves the workbook as it
    // was.
    if (std::string problem = check(m, book, plan); !problem.empty())
        return TransferResult{false, std::move(problem)};
    // The main-pipe sheet is activated whenever it exists, even when only manholes are written.
    if (wb::Sheet* mainPipe = book.find(MainPipeSheet))
        book.activate(*mainPipe);
    if (plan.mainPipe)
        writeMainPipes(m, book.sheet(MainPipeSheet));
    if (plan.manholes)
        writeManholes(m, book.sheet(ManholeSheet));
    return TransferResult{true, {}};
}

TransferResult TransferQuantityData(const Model& m)
{
    if (!m.ExcelBook)
        return TransferResult{false, "エクセルブックが開かれていません。ブックを開いてから転送してください。"};
    return WriteQuantitySheets(m, *m.ExcelBook);
}

}  // namespace route
