/*
 * Builds the shared test routes with RouteBuilder, typing profile rows either through kJwwFields
 * or through a per-row fill, and setting the remaining model arrays in a with step. LongRoute
 * starts from SmallRoute's model; the others start from the start values. Every model is returned
 * as typed, not computed, so callers run the recalculation or drawing themselves.
 */
#include "support/routes.h"

#include "runtime/numtext.h"
#include "support/route_builder.h"

namespace routetest {

namespace {

using F = route::ProfileRow;

// The fields the JWW routes type: name, diameter, station, span, ground,
// inverts and covers.
constexpr std::initializer_list<int> kJwwFields{F::ManholeNo,  F::PipeDia,    F::Station,
                                                F::Span,       F::GroundHeight, F::InvertUp,
                                                F::InvertDown, F::CoverUp,    F::CoverDown};

// The manhole type and the bottom, top and foundation thicknesses that the rows of SmallRoute and
// LongRoute share.
void jwwSections(route::ProfileRowRecord& r)
{
    r.ManholeType = "1号";
    r.BottomThick = 0.1f;
    r.TopThick = 0.05f;
    r.RowFoundation = 0.2f;
}

}  // namespace

route::Model SmallRoute()
{
    // Texts follow kJwwFields order. For example, the second row reads No.2, diameter 200, station
    // 20, span 20, ground 15, inverts 12.3 up and 11.5 down, and covers 2.5 and 3.3.
    return RouteBuilder()
        .rows(kJwwFields, {{"No.1", "200", "0", "0", "15.5", "12.5", "12.5", "2.8", "2.8"},
                           {"No.2", "200", "20", "20", "15", "12.3", "11.5", "2.5", "3.3"},
                           {route::ChangePointName, "250", "30", "10", "14.5", "11.4", "11.4", "2.9", "2.9"},
                           {"No.3", "250", "50", "20", "14", "11.2", "11.2", "2.6", "2.6"}})
        .with([](route::Model& m) {
            // The loop covers exactly the four typed rows; only row 2 gets a deeper second dig
            // depth.
            for (int i = 1; i <= 4; ++i) {
                m.Rows[i].DigDepthText[1] = "3.10";
                m.Rows[i].DigDepthText[2] = i == 2 ? "3.90" : "3.10";
                jwwSections(m.Rows[i]);
            }
            // The reference stations 0, 20 and 50 fall on rows 1, 2 and 4.
            m.RefPointCount = 3;
            m.RefStation[1] = 0;
            m.RefStation[2] = 20;
            m.RefStation[3] = 50;
            m.SectionRoute[1] = "A線";
            m.SectionRoute[2] = "B線";
            m.SectionPipeDia[1] = 200;
            m.SectionPipeDia[2] = 250;
            m.SectionGrade[1] = 10;
            m.SectionGrade[2] = 4.5f;
            m.InflowPipe = {"13", "5", "200", "流入", ""};
            m.OutflowPipe = {"10.5", "6", "300", "流出", ""};
            // Row 2 fills JunctionPipe slots 1 to 4 and row 4 fills slots 5 to 8, so the two
            // junctions sit in different slots.
            m.Rows[2].JunctionPipe[1] = "12.8";
            m.Rows[2].JunctionPipe[2] = "10";
            m.Rows[2].JunctionPipe[3] = "150";
            m.Rows[2].JunctionPipe[4] = "J1";
            m.Rows[4].JunctionPipe[5] = "12";
            m.Rows[4].JunctionPipe[6] = "8";
            m.Rows[4].JunctionPipe[7] = "200";
            m.Rows[4].JunctionPipe[8] = "J2";
            m.BuriedPipeCount = 1;
            m.BuriedPipe[1] = {0, 5, 13.5f, 300};
            m.BuriedPipeName[1] = "水道";
            m.BuriedBoxCount = 1;
            m.BuriedBox[1] = {0, 40, 13, 1, 0.5f};
            m.BuriedBoxName[1] = "ガス";
            m.JwwPath = "route";
        })
        .model();
}

route::Model LongRoute(int rows)
{
    // count(0) restarts the rows at 1, but fields the fill leaves alone keep SmallRoute's values.
    // Row 2 keeps junction J1, row 4 keeps its slots 5 to 8, and the buried pipe and box stay as
    // they are.
    return RouteBuilder(SmallRoute())
        .count(0)
        .rows(rows,
              [](int i, route::ProfileRowRecord& r) {
                  // Row 1 is at station 0, then rows are 20.5 apart, matching the span text. For
                  // example, row 3 has station 41, ground 29.7 and invert 26.64.
                  const float station = static_cast<float>(i - 1) * 20.5f;
                  const float ground = 30 - static_cast<float>(i) * 0.1f;
                  const float invert = 27 - static_cast<float>(i) * 0.12f;
                  auto& t = r.ProfileText;
                  // Every seventh row is a change point instead of a numbered manhole; the
                  // diameter steps from 200 to 250 at row 25.
                  t[F::ManholeNo] = i % 7 == 0 ? route::ChangePointName : "No." + std::to_string(i);
                  t[F::PipeDia] = i < 25 ? "200" : "250";
                  t[F::Station] = rt::GeneralText(station);
                  t[F::Span] = i == 1 ? "0" : "20.5";
                  t[F::GroundHeight] = rt::GeneralText(ground);
                  // On every fifth row the upstream invert lies 0.7 above the downstream one.
                  t[F::InvertUp] = rt::GeneralText(invert + (i % 5 == 0 ? 0.7f : 0));
                  t[F::InvertDown] = rt::GeneralText(invert);
                  t[F::CoverUp] = "2.5";
                  t[F::CoverDown] = "2.6";
                  r.DigDepthText[1] = "3.10";
                  r.DigDepthText[2] = "3.20";
                  jwwSections(r);
                  // Rows 4, 8, 12 and so on get a junction 0.3 above their invert in slots 1 to 4.
                  if (i % 4 == 0) {
                      r.JunctionPipe[1] = rt::GeneralText(invert + 0.3f);
                      r.JunctionPipe[2] = "10";
                      r.JunctionPipe[3] = "150";
                      r.JunctionPipe[4] = "取付";
                  }
              })
        .with([](route::Model& m) {
            m.RefPointCount = 6;
            for (int k = 1; k <= 6; ++k) {
                // Reference stations run 0, 200, ..., 1000, whatever the row count.
                m.RefStation[k] = static_cast<float>(k - 1) * 200;
                m.SectionRoute[k] = "路線" + std::to_string(k);
                m.SectionPipeDia[k] = 200;
                m.SectionGrade[k] = 6;
            }
            m.InflowPipe = {"27.5", "5", "200", "流入", ""};
            m.OutflowPipe = {"20", "6", "300", "流出", ""};
        })
        .model();
}

route::Model FiftyRowDrawing()
{
    return RouteBuilder()
        .rows(50,
              [](int i, route::ProfileRowRecord& r) {
                  auto& row = r.ProfileText;
                  // Downstream inverts fall 0.25 per row from 30, so row 50 is at 17.75; upstream
                  // inverts are 0.02 higher, or 0.7 higher on every fifth row.
                  const double down = 30.0 - 0.25 * (i - 1);
                  row[F::ManholeNo] = i % 7 == 0 ? route::ChangePointName : "No." + std::to_string(i);
                  row[F::PipeDia] = "250";
                  // Stations are 25.5 apart, so row 50 sits at 1249.5; ground falls 0.2 per row
                  // from 33.
                  row[F::Station] = rt::GeneralText(25.5 * (i - 1));
                  row[F::GroundHeight] = rt::GeneralText(33.0 - 0.2 * (i - 1));
                  row[F::InvertUp] = rt::GeneralText(i % 5 == 0 ? down + 0.7 : down + 0.02);
                  row[F::InvertDown] = rt::GeneralText(down);
                  r.BottomThick = 0.03f;
                  r.TopThick = 0.04f;
                  r.RowFoundation = 0.15f;
                  // Slot 0 stays empty; slots 1 to 8 hold two junctions of four texts each, at 0.3
                  // and 0.5 above the downstream invert.
                  r.JunctionPipe = {"", rt::GeneralText(down + 0.3), "5", "200", "支線" + std::to_string(i),
                                    rt::GeneralText(down + 0.5), "3", "150", "枝"};
              })
        .with([](route::Model& m) {
            m.InflowPipe = {"30.4", "5", "250", "上流"};
            m.OutflowPipe = {"17.4", "4", "300", "下流"};
            m.BuriedPipeCount = 5;
            m.BuriedBoxCount = 5;
            for (int k = 1; k <= 5; ++k) {
                // The second value steps by 100 per utility, with each box's value 50 past its
                // pipe's.
                m.BuriedPipe[k] = {0, 100.0f * k, 28, 300};
                m.BuriedPipeName[k] = "ガス管";
                m.BuriedBox[k] = {0, 100.0f * k + 50, 27, 1.5f, 1};
                m.BuriedBoxName[k] = "共同溝";
            }
            m.RefPointCount = 10;
            // Ten reference stations 125 apart, from 0 to 1125.
            for (int k = 1; k <= 10; ++k)
                m.RefStation[k] = 125.0f * (k - 1);
        })
        .model();
}

route::Model FiftyRowProfile()
{
    return RouteBuilder()
        .rows(50,
              [](int i, route::ProfileRowRecord& r) {
                  auto& t = r.ProfileText;
                  // Stations start at 20.5 for row 1 (i * 20.5), unlike the other routes. For
                  // example, row 10 has station 205 and ground 29.
                  t[F::ManholeNo] = "No." + std::to_string(i);
                  t[F::PipeDia] = i < 25 ? "200" : "250";
                  // The drop text is 0.02 on rows 5, 10 and so on, and empty elsewhere.
                  t[F::Drop] = i % 5 == 0 ? "0.02" : "";
                  t[F::Station] = rt::GeneralText(static_cast<float>(i * 20.5));
                  t[F::GroundHeight] = rt::GeneralText(static_cast<float>(30 - i * 0.1));
                  // Rows 1, 11, 21, 31 and 41 get equal up and down reference heights; for
                  // example, row 11 gets 28 - 1.21 = 26.79.
                  if (i % 10 == 1) {
                      t[F::RefHeightUp] = rt::GeneralText(static_cast<float>(28 - i * 0.11));
                      t[F::RefHeightDown] = t[F::RefHeightUp];
                  }
              })
        .sandBed(100)
        .model();
}

}  // namespace routetest
