/*
 * Converts between the texts the settings screens show and the model's values. Each Shown function
 * formats model values into texts, and each Apply function reads texts back with rt::Val and
 * stores them as Single or Integer. The pipe settings are spread over the named profile rows, and
 * the manhole type is spread over every row up to the count. rt::ToInteger can throw
 * rt::OverflowError, which FitsInteger lets a caller test for first. SectionRowsShown also
 * rewrites SectionGrade from SectionSlope, so showing the sections changes the model.
 */
#include "route/settings.h"

#include <algorithm>
#include <cmath>

#include "runtime/numtext.h"

namespace route {

namespace {

int rowCount(const Model& m) { return std::clamp<int>(m.ProfileRowCount, 0, MaxProfileRows); }

bool isChangePoint(const std::string& manhole) { return manhole == ChangePointName; }

// Rounds to thousandths the way the profile computation does.
Single thousandths(double x) { return rt::ToSingle(rt::Int(x * 1000 + 0.51) / 1000); }

}  // namespace

// Any exception other than rt::OverflowError passes through to the caller.
bool FitsInteger(std::string_view text)
{
    try {
        rt::ToInteger(rt::Val(text));
        return true;
    } catch (const rt::OverflowError&) {
        return false;
    }
}

void ApplyPipeSettings(Model& m, const PipeSettingsInput& in)
{
    const double d = rt::Val(in.pipeDia);
    const double s = rt::Val(in.dropStep);
    const double t = rt::Val(in.sandBed);
    // Both 16-bit values are converted before anything changes, so that a
    // value out of range leaves the model as it was.
    const Integer decimals = rt::ToInteger(rt::Val(in.decimals));
    const Integer code = rt::ToInteger(d);

    m.HeightDecimals = decimals;
    // PipeOuterDia changes only on an exact nominal match in the pipe table. Otherwise the
    // previous outer diameter stays and feeds the heights below.
    if (const PipeSize* size = FindPipeSize(d); size && size->nominal == d)
        m.PipeOuterDia = size->outer;
    const double od = m.PipeOuterDia;
    // The drop step is stored divided by 100, so a step of 2 becomes the text of 0.02.
    const std::string dropText = rt::GeneralText(s / 100);
    for (int i = 1; i <= rowCount(m); ++i) {
        // Rows without a manhole name keep their pipe and drop. The sand bed below still reaches
        // every row up to the count.
        if (m.Rows[i].ProfileText[ProfileRow::ManholeNo].empty())
            continue;
        m.Rows[i].ProfileText[ProfileRow::PipeDia] = in.pipeDia;
        m.Rows[i].PipeOuterCode = code;
        m.Rows[i].ProfileText[ProfileRow::Drop] = dropText;
        // od minus d/1000 is taken as the two walls. With od 0.25 and d 200, the wall is (0.25 -
        // 0.2) * 0.5 = 0.025 and the height 0.225; thousandths gives Int(225.51) / 1000 = 0.225.
        m.Rows[i].PipeOuterHeight = thousandths((od - d / 1000) * 0.5 + d / 1000);
        m.Rows[i].PipeWallThick = thousandths((od - d / 1000) * 0.5);
    }
    m.SandBedThick = rt::ToSingle(t);
    for (int i = 1; i <= rowCount(m); ++i)
        m.Rows[i].RowSandBedThick = rt::ToSingle(t);
}

void SetManholeTypeNames(Model& m)
{
    m.ManholeTypeNames[0] = "0号ﾏﾝﾎｰﾙ　内径75";
    m.ManholeTypeNames[1] = "1号ﾏﾝﾎｰﾙ　内径90";
    m.ManholeTypeNames[2] = "小口径塩ﾋﾞﾏﾝﾎｰﾙ内径30";
    // SetAllManholeTypes clamps its choice to 0..2, so this fourth, empty name is never handed out
    // there.
    m.ManholeTypeNames[3].clear();
}

void SetAllManholeTypes(Model& m, int choice)
{
    const std::string& name = m.ManholeTypeNames[static_cast<std::size_t>(std::clamp(choice, 0, 2))];
    for (int i = 1; i <= rowCount(m); ++i)
        m.Rows[i].ManholeType = isChangePoint(m.Rows[i].ProfileText[ProfileRow::ManholeNo]) ? std::string() : name;
}

BandLayoutTexts BandLayoutShown(const Model& m)
{
    // Single divided by a whole number stays single precision.
    auto cm = [](Single mm) { return rt::StrText(rt::ToSingle(mm / 10.0f)); };
    // The row gap is shown as stored, without the centimetre conversion the other six get.
    return {cm(m.BandSectionPos), cm(m.BandNumberPos), cm(m.BandPos), cm(m.BandTitlePos),
            cm(m.BandTitleWidth), rt::StrText(m.BandRowGap), cm(m.BandCircleDia)};
}

void ApplyBandLayout(Model& m, const std::array<std::optional<std::string>, BandLayoutBoxes>& boxes)
{
    // Centimetres times ten in double precision, stored as a Single.
    auto store = [](Single& target, const std::optional<std::string>& box, double factor) {
        // An absent box leaves its value as it was. A box of "1.5" cm is stored as 15; the row gap
        // (box 5) is stored as typed.
        if (box)
            target = rt::ToSingle(rt::Val(*box) * factor);
    };
    store(m.BandSectionPos, boxes[0], 10);
    store(m.BandNumberPos, boxes[1], 10);
    store(m.BandPos, boxes[2], 10);
    store(m.BandCircleDia, boxes[6], 10);
    store(m.BandTitlePos, boxes[3], 10);
    store(m.BandTitleWidth, boxes[4], 10);
    store(m.BandRowGap, boxes[5], 1);
}

const std::array<std::string, 6>& BandNames()
{
    static const std::array<std::string, 6> names{"地盤高", "土　被", "管底高", "掘削深", "単　距", "追加距離"};
    return names;
}

BandRowTexts BandRowsShown(const Model& m)
{
    BandRowTexts out;
    for (int k = 0; k < 6; ++k)
        out.heights[static_cast<std::size_t>(k)] = rt::GeneralText(m.BandRowHeight[k]);
    out.labelSize = rt::GeneralText(m.LabelTextSize);
    out.numberSize = rt::GeneralText(static_cast<double>(m.NumberTextSize));
    out.titleSize = rt::GeneralText(static_cast<double>(m.TitleTextSize));
    return out;
}

void ApplyBandRows(Model& m, const BandRowTexts& in)
{
    // Both Integer conversions come before any store, so a size that overflows throws with the
    // model untouched.
    const Integer number = rt::ToInteger(rt::Val(in.numberSize));
    const Integer title = rt::ToInteger(rt::Val(in.titleSize));
    for (int k = 0; k < 6; ++k)
        m.BandRowHeight[k] = rt::ToSingle(rt::Val(in.heights[static_cast<std::size_t>(k)]));
    m.LabelTextSize = rt::ToSingle(rt::Val(in.labelSize));
    m.NumberTextSize = number;
    m.TitleTextSize = title;
}

// The cells start as empty texts. (Written without "{}": clang 14 crashes in
// C++20 on value-initialising an array of arrays of strings, and the fuzz
// targets are built with it.)
BuriedPipeCells BuriedPipesShown(const Model& m)
{
    BuriedPipeCells rows;
    // Grid rows past the count keep the empty texts they started with.
    const int count = std::clamp<int>(m.BuriedPipeCount, 0, BuriedRows);
    for (int k = 1; k <= count; ++k) {
        auto& row = rows[static_cast<std::size_t>(k - 1)];
        for (int c = 1; c <= 3; ++c)
            row[static_cast<std::size_t>(c - 1)] = rt::GeneralText(m.BuriedPipe[k][c]);
        row[3] = m.BuriedPipeName[k];
    }
    return rows;
}

BuriedBoxCells BuriedBoxesShown(const Model& m)
{
    BuriedBoxCells rows;
    const int count = std::clamp<int>(m.BuriedBoxCount, 0, BuriedRows);
    for (int k = 1; k <= count; ++k) {
        auto& row = rows[static_cast<std::size_t>(k - 1)];
        for (int c = 1; c <= 4; ++c)
            row[static_cast<std::size_t>(c - 1)] = rt::GeneralText(m.BuriedBox[k][c]);
        row[4] = m.BuriedBoxName[k];
    }
    return rows;
}

void ApplyBuriedPipes(Model& m, const BuriedPipeCells& rows)
{
    m.BuriedPipeCount = 0;
    for (const auto& row : rows) {
        // Rows whose second cell is empty are skipped and the rest close up: filled grid rows 1
        // and 3 become entries 1 and 2. Entries past the new count keep their old values.
        if (row[1].empty())
            continue;
        const int n = ++m.BuriedPipeCount;
        for (int c = 1; c <= 3; ++c)
            m.BuriedPipe[n][c] = rt::ToSingle(rt::Val(row[static_cast<std::size_t>(c - 1)]));
        m.BuriedPipeName[n] = row[3];
    }
}

void ApplyBuriedBoxes(Model& m, const BuriedBoxCells& rows)
{
    m.BuriedBoxCount = 0;
    for (const auto& row : rows) {
        // As for the buried pipes: an empty second cell skips the row and the following rows close
        // up.
        if (row[1].empty())
            continue;
        const int n = ++m.BuriedBoxCount;
        for (int c = 1; c <= 4; ++c)
            m.BuriedBox[n][c] = rt::ToSingle(rt::Val(row[static_cast<std::size_t>(c - 1)]));
        m.BuriedBoxName[n] = row[4];
    }
}

std::vector<std::array<std::string, 5>> SectionRowsShown(Model& m)
{
    // A route with fewer than two section points still gets a grid of four empty rows; n points
    // give n - 1 rows, one per section.
    const int gridRows = m.SectionPointCount > 1 ? m.SectionPointCount : 5;
    std::vector<std::array<std::string, 5>> rows(static_cast<std::size_t>(gridRows - 1));
    const int sections = std::min<int>(m.SectionPointCount - 1, MaxProfileRows);
    for (int k = 1; k <= sections; ++k) {
        // The grade is the slope in per mille, rounded to a tenth: a slope of 0.0125 gives
        // Int(125.51) / 10 = 12.5.
        m.SectionGrade[k] = rt::ToSingle(rt::Int(std::fabs(m.SectionSlope[k] * 10000.0) + 0.51) / 10);
        auto& row = rows[static_cast<std::size_t>(k - 1)];
        row[0] = rt::GeneralText(m.RefStation[k]);
        // A section ends at the next reference station; the index is capped at MaxProfileRows.
        row[1] = rt::GeneralText(m.RefStation[std::min(k + 1, MaxProfileRows)]);
        row[2] = rt::GeneralText(m.SectionGrade[k]);
        row[3] = rt::GeneralText(m.SectionPipeDia[k]);
        row[4] = m.SectionRoute[k];
    }
    return rows;
}

void ApplySections(Model& m, const std::vector<std::array<std::string, 5>>& rows)
{
    // Only the diameter and route columns are read back; stations and grades stay as the model
    // derives them.
    const int sections = std::min<int>({m.SectionPointCount - 1, static_cast<int>(rows.size()), MaxProfileRows});
    for (int k = 1; k <= sections; ++k) {
        const auto& row = rows[static_cast<std::size_t>(k - 1)];
        m.SectionPipeDia[k] = rt::ToSingle(rt::Val(row[3]));
        m.SectionRoute[k] = row[4];
    }
}

}  // namespace route
