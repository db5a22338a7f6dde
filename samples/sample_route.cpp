/*
 * Builds a sample workbook that holds both data sets of one route. FillSampleCase fills a Model
 * for data set 0 or 1 with a made-up profile, junction pipes, sections, buried pipes and boxes,
 * and inlets. MakeSampleWorkbook fills, recalculates and writes data set 1, reads the workbook
 * back, then does the same for data set 0 and writes the inlets. The borehole inputs and alignment
 * points are written into their sheets directly, and 縦断ｼｰﾄ is left active.
 */
#include "sample_route.h"

#include <string>

#include "route/model.h"
#include "route/recalc.h"
#include "route/sheetio.h"
#include "route/sheetlayout.h"
#include "runtime/numtext.h"
#include "workbook/workbook.h"

namespace samples {

namespace {

// The value is passed through a Single before formatting, so the text is that of the Single value.
std::string text(double value) { return rt::GeneralText(rt::ToSingle(value)); }

}  // namespace

void FillSampleCase(route::Model& m, int set, int rows)
{
    using F = route::ProfileRow;
    m.DataSet = static_cast<route::Integer>(set);
    m.ProfileRowCount = static_cast<route::Integer>(rows);
    const double shift = set == 0 ? 0 : -0.05;  // the changed design lies a little deeper
    // Clears fields 1 to 13 of all rows, so a fill with fewer rows leaves nothing from an earlier
    // fill.
    for (int i = 1; i <= route::MaxProfileRows; ++i)
        for (int k = 1; k <= 13; ++k)
            m.Rows[i].ProfileText[k].clear();
    double station = 0;
    for (int i = 1; i <= rows; ++i) {
        auto& t = m.Rows[i].ProfileText;
        // Row 4 becomes a change point only when there are more than five rows.
        bool changePoint = i == 4 && rows > 5;
        t[F::ManholeNo] = changePoint ? route::ChangePointName : "No." + std::to_string(i);
        // For 10 rows, rows 1 to 5 get 200, and rows 6 to 10 get 250 or 300 depending on the data
        // set.
        t[F::PipeDia] = i <= rows / 2 ? "200" : (set == 0 ? "250" : "300");
        // A drop is set only at row rows/2 + 1, which is row 6 for 10 rows.
        t[F::Drop] = i == rows / 2 + 1 ? "0.02" : "";
        t[F::Station] = text(station);
        t[F::GroundHeight] = text(12.5 - 0.11 * i + (i % 3) * 0.07);
        // Reference heights are set only on the first, middle and last rows; the rows between keep
        // empty fields.
        if (i == 1) {
            t[F::RefHeightUp] = text(10.85 + shift);
            t[F::RefHeightDown] = text(10.85 + shift);
        } else if (i == rows / 2 + 1) {
            t[F::RefHeightUp] = text(10.85 + shift - 0.004 * station);
        } else if (i == rows) {
            t[F::RefHeightUp] = text(10.85 + shift - 0.02 - 0.0035 * station);
            t[F::RefHeightDown] = t[F::RefHeightUp];
        }
        // Every fourth row is a small manhole.
        m.Rows[i].ManholeType = i % 4 == 0 ? "小型" : (set == 0 ? "1号" : "2号");
        m.Rows[i].InnerHeight = set == 0 ? 1.5f : 1.8f;
        m.Rows[i].BottomThick = 0.15f;
        m.Rows[i].TopThick = 0.15f;
        m.Rows[i].FoundationThick = 0.1f;
        // The station grows by 28.5, 34.75 or 41 m depending on i % 3, so rows 1 to 4 lie at 0,
        // 34.75, 75.75 and 104.25.
        station += 28.5 + (i % 3) * 6.25;
    }

    for (int j = 0; j <= 3; ++j) {
        m.InflowPipe[j] = std::string(j == 0 ? "11.2" : j == 1 ? "3.5" : j == 2 ? "200" : "市道1号線");
        m.OutflowPipe[j] = std::string(j == 0 ? "9.4" : j == 1 ? "4" : j == 2 ? "300" : "幹線");
    }
    if (set == 1)
        m.InflowPipe[3] = "市道1号線（変更）";
    for (int i = 1; i <= route::MaxProfileRows; ++i)
        for (int t = 1; t <= 8; ++t)
            m.Rows[i].JunctionPipe[t].clear();
    // Junctions are on rows 2, 5, 8 and so on. The second junction (fields 5 to 8) is only on the
    // even rows among them: 2, 8, 14.
    for (int i = 2; i <= rows - 1; i += 3) {
        m.Rows[i].JunctionPipe[1] = text(11.1 - 0.05 * i);
        m.Rows[i].JunctionPipe[2] = "5";
        m.Rows[i].JunctionPipe[3] = "150";
        m.Rows[i].JunctionPipe[4] = "支線" + std::to_string(i);
        if (i % 2 == 0) {
            m.Rows[i].JunctionPipe[5] = text(11.3 - 0.05 * i);
            m.Rows[i].JunctionPipe[6] = "8.5";
            m.Rows[i].JunctionPipe[7] = "200";
            m.Rows[i].JunctionPipe[8] = "枝線" + std::to_string(i);
        }
    }
    // Three section points give sections 1 and 2.
    m.SectionPointCount = 3;
    m.SectionPipeDia[1] = 200;
    m.SectionRoute[1] = "本線1";
    m.SectionGrade[1] = 4;
    m.SectionPipeDia[2] = set == 0 ? 250 : 300;
    m.SectionRoute[2] = "本線2";
    m.SectionGrade[2] = 3.5f;
    m.BuriedPipeCount = 2;
    m.BuriedPipe[1] = {0, 42.5f, 11.2f, 150};
    m.BuriedPipeName[1] = "水道管";
    m.BuriedPipe[2] = {0, 120, 10.95f, 100};
    m.BuriedPipeName[2] = "ガス管";
    // The second box is counted only in data set 1.
    m.BuriedBoxCount = set == 0 ? 1 : 2;
    m.BuriedBox[1] = {0, 88, 11.6f, 0.8f, 0.6f};
    m.BuriedBoxName[1] = "電線共同溝";
    m.BuriedBox[2] = {0, 150.5f, 11.4f, 1.2f, 0.9f};
    m.BuriedBoxName[2] = "水路";

    // Public inlets on both sides of the first leg of the alignment (from the
    // start point towards the first IP), every 12.5 m: each box 3.5 to 4.5 m
    // off the pipe, its connection pipe meeting the pipe square to it. Their
    // added distances are measured from the start point (ＩＰ区間 1).
    const float inlets[][4] = {
        {6.56f, 6.09f, 7.68f, 2.25f},     {20.66f, 2.4f, 19.68f, 5.76f},   {30.41f, 13.58f, 31.67f, 9.27f},
        {44.79f, 8.94f, 43.67f, 12.77f},  {54.68f, 19.64f, 55.67f, 16.28f}, {68.93f, 15.47f, 67.66f, 19.79f},
        {78.54f, 27.14f, 79.66f, 23.3f},  {92.64f, 23.45f, 91.66f, 26.81f},
    };
    m.InletCount = 8;
    for (int j = 1; j <= m.InletCount; ++j) {
        const float* inlet = inlets[j - 1];
        // By j % 3 the depths run 0.85, 0.9, 0.8 for j = 1, 2, 3.
        m.InletDepth[j] = 0.8f + 0.05f * static_cast<float>(j % 3);
        m.InletPos[j][1] = inlet[0];
        m.InletPos[j][2] = inlet[1];
        m.InletJoinPos[j][1] = inlet[2];
        m.InletJoinPos[j][2] = inlet[3];
        m.InletGround[j] = 12.4f - 0.02f * static_cast<float>(j);
        m.InletSection[j] = 1;
    }
}

std::shared_ptr<wb::Workbook> MakeSampleWorkbook(int rows)
{
    route::Model m;
    route::ApplyStartValues(m);
    auto book = wb::Workbook::New();
    // The route sheets are created before FormatWorkbook, which looks them up by name.
    route::CreateRouteSheets(*book);
    route::FormatWorkbook(m, *book);
    // Adds the two quantity sheets that a later transfer needs.
    for (const char* name : {route::ManholeSheetName, route::MainPipeSheetName}) {
        book->add();
        book->at(1).rename(name);
    }

    // Data set 1 is filled and written first; data set 0 is filled and written last.
    FillSampleCase(m, 1, rows);
    route::RecalcProfile(m);
    route::WriteProfileSheet(m, *book);
    m.DataSet = 0;
    route::ReadWorkbook(m, *book);  // the raw copy now holds the 変更 data set
    FillSampleCase(m, 0, rows);
    route::RecalcProfile(m);
    route::WriteProfileSheet(m, *book);
    route::WriteInlets(m, *book);

    // Borehole inputs and the alignment points, as their forms leave them.
    wb::Sheet& outer = book->sheet(route::OuterPipeSheetName);
    // The tables are written from row 15 in column BA, the present layout, which FormatWorkbook
    // has already marked by name.
    const int top = route::BoreholeFirstRow, col = route::BoreholeColumn;
    // Groundwater level, boring depth, ground level, name; the datum level.
    const char* inputs[] = {"1.5", "10", "12.35", "No.1"};
    for (int i = 0; i < 4; ++i)
        outer.setText(top + i, col, inputs[i]);
    // Row 19 holds the datum level.
    outer.setText(top + 4, col, "5");
    // Each layer's lower boundary (m below ground) and its soil.
    const float depths[] = {1.2f, 3.4f, 5.6f, 8.5f};
    const char* layers[] = {"盛土", "粘性土", "砂質土", "砂礫"};
    for (int i = 0; i < 4; ++i) {
        outer.setNumber(top + i, col + 1, depths[i]);
        outer.setText(top + i, col + 2, layers[i]);
    }
    // The N-value grid gets eight rows: depths 1 to 8 with values 3, 7, … 31.
    for (int i = 0; i < 8; ++i) {
        outer.setNumber(top + i, col + 3, 1.0f + static_cast<float>(i));
        outer.setNumber(top + i, col + 4, static_cast<float>(3 + 4 * i));
    }
    wb::Sheet& ip = book->sheet(route::IpSheetName);
    // Rows 5 to 8 take X and Y in columns B and C. Column E is written only for a nonzero third
    // value, which here is only the second point's.
    const float points[][3] = {{0, 0, 0}, {120.5f, 35.25f, 80}, {210, 12.5f, 0}, {300.75f, 40, 0}};
    for (int j = 0; j < 4; ++j) {
        ip.setNumber(5 + j, 2, points[j][0]);
        ip.setNumber(5 + j, 3, points[j][1]);
        if (points[j][2] != 0)
            ip.setNumber(5 + j, 5, points[j][2]);
    }
    book->activate(book->sheet(route::ProfileSheetName));
    return book;
}

}  // namespace samples
