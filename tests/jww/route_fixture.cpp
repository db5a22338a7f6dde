/*
 * Builds the route models that the JWW export tests draw, and the screen inputs that go with them.
 * SmallRoute starts from ApplyStartValues and fills rows 1 to 4 through the local row helper. It
 * then adds per-row manhole data, reference stations, two gradient sections, inflow and outflow
 * pipes, junction pipes and one buried pipe and box. LongRoute starts from SmallRoute and
 * overwrites rows 1 to rows with generated values and six sections, so anything it does not
 * rewrite carries over. InputsFor pairs the screen texts with a maximum ground height computed
 * from the model itself.
 */
#include "route_fixture.h"

#include "profiledraw/coords.h"
#include "runtime/numtext.h"

namespace jwwtest {

namespace {

using F = route::ProfileRow;

// Writes the nine profile texts of row i and leaves the row's other fields alone; i is used
// directly as the index, and the fixtures number rows from 1, so row 0 keeps its start values.
void row(route::Model& m, int i, const char* name, const char* dia, const char* station, const char* span,
         const char* ground, const char* up, const char* down, const char* coverUp, const char* coverDown)
{
    auto& t = m.Rows[static_cast<std::size_t>(i)].ProfileText;
    t[F::ManholeNo] = name;
    t[F::PipeDia] = dia;
    t[F::Station] = station;
    t[F::Span] = span;
    t[F::GroundHeight] = ground;
    t[F::InvertUp] = up;
    t[F::InvertDown] = down;
    t[F::CoverUp] = coverUp;
    t[F::CoverDown] = coverDown;
}

}  // namespace

route::Model SmallRoute()
{
    route::Model m;
    route::ApplyStartValues(m);
    m.ProfileRowCount = 4;
    row(m, 1, "No.1", "200", "0", "0", "15.5", "12.5", "12.5", "2.8", "2.8");
    // Only No.2 has different up and down inverts, 12.3 and 11.5, a drop of 0.8 that its two
    // covers, 2.5 and 3.3, repeat.
    row(m, 2, "No.2", "200", "20", "20", "15", "12.3", "11.5", "2.5", "3.3");
    // The third row takes the change point name instead of a number; its station 30 is No.2's 20
    // plus its span 10.
    row(m, 3, route::ChangePointName, "250", "30", "10", "14.5", "11.4", "11.4", "2.9", "2.9");
    row(m, 4, "No.3", "250", "50", "20", "14", "11.2", "11.2", "2.6", "2.6");
    for (int i = 1; i <= 4; ++i) {
        m.Rows[static_cast<std::size_t>(i)].DigDepthText[1] = "3.10";
        // Row 2's second dig depth is 3.90, 0.80 deeper than every other row's 3.10.
        m.Rows[static_cast<std::size_t>(i)].DigDepthText[2] = i == 2 ? "3.90" : "3.10";
        m.Rows[static_cast<std::size_t>(i)].ManholeType = "1号";
        m.Rows[static_cast<std::size_t>(i)].BottomThick = 0.1f;
        m.Rows[static_cast<std::size_t>(i)].TopThick = 0.05f;
        m.Rows[static_cast<std::size_t>(i)].RowFoundation = 0.2f;
    }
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
    // Row 2 fills junction slots 1 to 4 and row 4 fills slots 5 to 8 below, so both groups of four
    // hold data.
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
    return m;
}

// The strings are moved into the screen fields, and maxGroundHeight is read from the default datum
// level that profiledraw computes for m, so it follows whatever rows m holds.
jww::ExportInputs InputsFor(const route::Model& m, std::string dl, std::string sv, std::string sh)
{
    jww::ExportInputs in;
    in.screen.dlText = std::move(dl);
    in.screen.svText = std::move(sv);
    in.screen.shText = std::move(sh);
    in.maxGroundHeight = profiledraw::DefaultDatumLevel(m).MaxGroundHeight;
    return in;
}

// Rows SmallRoute filled beyond the new count, its buried pipe and box, JwwPath, and the junction
// data on rows 2 and 4 that the loop does not rewrite all carry over.
route::Model LongRoute(int rows)
{
    route::Model m = SmallRoute();
    m.ProfileRowCount = static_cast<route::Integer>(rows);
    for (int i = 1; i <= rows; ++i) {
        const float station = static_cast<float>(i - 1) * 20.5f;
        const float ground = 30 - static_cast<float>(i) * 0.1f;
        const float invert = 27 - static_cast<float>(i) * 0.12f;
        // Every 7th row is a change point, rows from 25 on take diameter 250, and every 5th row's
        // up invert sits 0.7 above its down invert, e.g. row 5 at 27.1 over 26.4. The c_str
        // pointers come from temporaries that live until the end of this full expression, so they
        // stay valid during the call.
        row(m, i, i % 7 == 0 ? route::ChangePointName : ("No." + std::to_string(i)).c_str(), i < 25 ? "200" : "250",
            rt::GeneralText(station).c_str(), i == 1 ? "0" : "20.5", rt::GeneralText(ground).c_str(),
            rt::GeneralText(invert + (i % 5 == 0 ? 0.7f : 0)).c_str(), rt::GeneralText(invert).c_str(), "2.5", "2.6");
        m.Rows[static_cast<std::size_t>(i)].DigDepthText[1] = "3.10";
        m.Rows[static_cast<std::size_t>(i)].DigDepthText[2] = "3.20";
        m.Rows[static_cast<std::size_t>(i)].ManholeType = "1号";
        m.Rows[static_cast<std::size_t>(i)].BottomThick = 0.1f;
        m.Rows[static_cast<std::size_t>(i)].TopThick = 0.05f;
        m.Rows[static_cast<std::size_t>(i)].RowFoundation = 0.2f;
        if (i % 4 == 0) {
            m.Rows[static_cast<std::size_t>(i)].JunctionPipe[1] = rt::GeneralText(invert + 0.3f);
            m.Rows[static_cast<std::size_t>(i)].JunctionPipe[2] = "10";
            m.Rows[static_cast<std::size_t>(i)].JunctionPipe[3] = "150";
            m.Rows[static_cast<std::size_t>(i)].JunctionPipe[4] = "取付";
        }
    }
    m.RefPointCount = 6;
    for (int k = 1; k <= 6; ++k) {
        m.RefStation[static_cast<std::size_t>(k)] = static_cast<float>(k - 1) * 200;
        m.SectionRoute[static_cast<std::size_t>(k)] = "路線" + std::to_string(k);
        m.SectionPipeDia[static_cast<std::size_t>(k)] = 200;
        m.SectionGrade[static_cast<std::size_t>(k)] = 6;
    }
    m.InflowPipe = {"27.5", "5", "200", "流入", ""};
    m.OutflowPipe = {"20", "6", "300", "流出", ""};
    return m;
}

}  // namespace jwwtest
