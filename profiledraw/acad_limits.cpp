#include "profiledraw/acad_limits.h"

#include <cmath>

#include "acadcmd/commands.h"
#include "profiledraw/coords.h"
#include "profiledraw/rules.h"
#include "route/model.h"
#include "route/sheetlayout.h"
#include "route/unheld.h"
#include "runtime/numtext.h"

namespace profiledraw {

namespace {

using F = route::ProfileRow;

// The first row of the data set's block on 区間外管.
int blockTop(const route::Model& m) { return 40 * m.DataSet; }

// "シート「区間外管」のセル B2〜B5": rows `first`..`last` of one column.
std::string cells(int col, int first, int last)
{
    const std::string letters = route::ColumnLetters(col);
    return "シート「" + std::string(route::OuterPipeSheetName) + "」のセル " + letters + std::to_string(first) + "〜" +
           letters + std::to_string(last);
}

// The row of 区間外管 that holds item 1 (管底高) of a junction pipe (its
// column is the profile row's, plus 1).
int junctionFirstRow(const route::Model& m, int pipe) { return blockTop(m) + (pipe == 1 ? 8 : 13); }

// A text size of the settings, which AutoCAD takes above 0 only.
std::string sizeRefusal(const char* name, double value)
{
    if (value > 0)
        return {};
    return std::string("設定画面の") + name + "「" + rt::GeneralText(value) +
           "」では、AutoCAD LT に作図できません（0 より大きな値が要ります）。\n設定画面で" + name +
           "を確かめてから、もう一度作図してください。";
}

bool anyJunction(const route::Model& m, int rows)
{
    for (int row = 1; row <= rows; ++row)
        for (int first : {1, 5})
            if (PipePresent(m.Rows[static_cast<std::size_t>(row)].JunctionPipe[static_cast<std::size_t>(first)]))
                return true;
    return false;
}

// True when the run draws a circle of the diameter BandCircleDia: the route
// numbers, the side pipes' labels.
bool circlesDrawn(const route::Model& m, int rows)
{
    if (m.DataSet == 0 && m.DrawRouteName == 1 && m.RefPointCount >= 2)
        return true;
    if (m.DrawOuterPipe == 1 && (PipePresent(m.InflowPipe[0]) || PipePresent(m.OutflowPipe[0])))
        return true;
    return m.DrawJunction == 1 && anyJunction(m, rows);
}

std::string settingsRefusal(const route::Model& m, int rows)
{
    std::string refused = sizeRefusal("数字の大きさ", m.NumberTextSize);
    if (refused.empty() && m.DataSet == 0 && m.DrawStationFrame == 1)
        refused = sizeRefusal("文字の大きさ", m.LabelTextSize);
    if (refused.empty() && m.DrawTitle == 1)
        refused = sizeRefusal("タイトル文字の大きさ", m.TitleTextSize);
    if (refused.empty() && circlesDrawn(m, rows))
        refused = sizeRefusal("路線番号を囲む円の直径", m.BandCircleDia / 10.0);
    return refused;
}

// A number of a side table that the drawing reads by Val, refused as every
// number of the route beyond a Single is.
std::string unheldItem(const std::string& text, int row, int col, const std::string& what)
{
    if (rt::FitsSingle(rt::Val(text)))
        return {};
    return route::UnheldNumberMessage(route::SheetCellName(route::OuterPipeSheetName, row, col) + "（" + what + "）",
                                      text);
}

constexpr const char* ItemNames[] = {"管底高", "勾配", "管径"};

std::string sideTableRefusal(const route::Model& m, int rows)
{
    const int o = blockTop(m);
    if (m.DrawOuterPipe == 1)
        for (bool inflow : {true, false}) {
            const auto& items = inflow ? m.InflowPipe : m.OutflowPipe;
            if (!PipePresent(items[0]))
                continue;
            for (int j = 0; j < 3; ++j) {
                const std::string what = std::string(inflow ? "流入管の" : "流出管の") + ItemNames[j];
                const std::string refused =
                    unheldItem(items[static_cast<std::size_t>(j)], o + 2 + j, inflow ? 2 : 3, what);
                if (!refused.empty())
                    return refused;
            }
        }
    if (m.DrawJunction == 1)
        for (int row = 1; row <= rows; ++row)
            for (int pipe = 1; pipe <= 2; ++pipe) {
                const auto& items = m.Rows[static_cast<std::size_t>(row)].JunctionPipe;
                const int first = pipe == 1 ? 1 : 5;
                if (!PipePresent(items[static_cast<std::size_t>(first)]))
                    continue;
                for (int j = 0; j < 3; ++j) {
                    const std::string what =
                        std::to_string(row) + " 行目の取付管" + std::to_string(pipe) + "の" + ItemNames[j];
                    const std::string refused = unheldItem(items[static_cast<std::size_t>(first + j)],
                                                           junctionFirstRow(m, pipe) + j, row + 1, what);
                    if (!refused.empty())
                        return refused;
                }
            }
    return {};
}

// The coordinates of every row: its station and heights must give numbers
// AutoCAD takes.
std::string rowsRefusal(const route::Model& m, const DrawingCoords& c)
{
    auto refused = [](std::string where) {
        return acadcmd::NumberRefused(acadcmd::NumberRefused::Kind::Coordinate, {}, std::move(where)).message();
    };
    if (!std::isfinite(c.heightFactor()))
        return refused("縮尺（SH「" + c.screen().shText + "」、SV「" + c.screen().svText + "」）");
    struct Field {
        int field;
        const char* name;
        float (DrawingCoords::*at)(int) const;
    };
    static constexpr Field fields[] = {{F::Station, "測点", &DrawingCoords::x},
                                       {F::GroundHeight, "地盤高", &DrawingCoords::ground},
                                       {F::InvertUp, "管底高上流", &DrawingCoords::invertUp},
                                       {F::InvertDown, "管底高下流", &DrawingCoords::invertDown}};
    // A height is drawn relative to the datum level, exaggerated by the
    // scales: when even the height 0 cannot be drawn, they are at fault.
    const bool levelDrawable = std::isfinite(rt::ToSingle(c.heightFactor() * ((0 - c.dl()) * 1000)));
    for (int i = 1; i <= c.rows(); ++i)
        for (const Field& f : fields)
            if (!std::isfinite((c.*f.at)(i)))
                return refused(f.field != F::Station && !levelDrawable
                                   ? "基準高（DL「" + c.screen().dlText + "」）と縮尺（SH「" + c.screen().shText +
                                         "」、SV「" + c.screen().svText + "」）"
                                   : std::to_string(i) + " 行目の" + f.name + "「" + m.text(i, f.field) + "」");
    return {};
}

}  // namespace

std::string CheckAcadRun(const route::Model& m, const DrawingCoords& coords)
{
    const int rows = coords.rows();
    std::string refused = settingsRefusal(m, rows);
    if (refused.empty())
        refused = rowsRefusal(m, coords);
    if (refused.empty())
        refused = sideTableRefusal(m, rows);
    return refused;
}

std::string OuterPipeSource(const route::Model& m, bool inflow)
{
    const int o = blockTop(m);
    return std::string(inflow ? "流入管" : "流出管") + "（" + cells(inflow ? 2 : 3, o + 2, o + 5) + "）";
}

std::string JunctionSource(const route::Model& m, int row, int pipe)
{
    const int first = junctionFirstRow(m, pipe);
    return std::to_string(row) + " 行目の取付管" + std::to_string(pipe) + "（" + cells(row + 1, first, first + 3) + "）";
}

std::string BuriedSource(const route::Model& m, bool box, int k)
{
    const int o = blockTop(m);
    const auto index = static_cast<std::size_t>(k);
    const std::string& name = box ? m.BuriedBoxName[index] : m.BuriedPipeName[index];
    return std::string(box ? "埋設管（矩形）" : "埋設管（円形）") + std::to_string(k) + "「" + name + "」（" +
           (box ? cells(k + 1, o + 29, o + 33) : cells(k + 1, o + 24, o + 27)) + "）";
}

}  // namespace profiledraw
