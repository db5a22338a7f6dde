/*
 * Checks plan::ComputeAlignment and plan::ComputeAlignmentForProfile on routes built by the
 * plantest fixtures. The model holds lengths and coordinates in millimetres, and the IP sheet
 * shows them in metres. Each test builds a route::Model and runs the computation against a
 * workbook from RouteBook, or on the model alone for the profile variant. It then compares leg
 * lengths, angles, tangent points, stations and located points with hand-worked values.
 * fillIpSheet must run before the computation, because its sentinel is what lets
 * expectComputedColumns tell written or emptied cells from untouched ones.
 */
#include "plan/alignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plan/plan_fixture.h"
#include "route/session.h"
#include "route/sheetlayout.h"
#include "runtime/numtext.h"
#include "support/route_builder.h"

namespace {

using plantest::PlanColumn;
using plantest::PointM;
using Texts = std::vector<std::string>;

// Any non-empty text works here: it only has to differ from every number the computation writes
// and from an empty cell.
constexpr const char* Sentinel = "x";

// Every cell of rows 5..55, columns 1..12 of ＩＰ座標入力 holds the sentinel.
wb::Sheet& fillIpSheet(wb::Workbook& book)
{
    // The sheet must already exist in the book; the tests call this only on books from RouteBook.
    wb::Sheet& ip = book.sheet(route::IpSheetName);
    for (int row = 5; row <= 55; ++row)
        for (int col = 1; col <= 12; ++col)
            ip.setText(row, col, Sentinel);
    return ip;
}

// What the computation leaves in the computed columns: rows of values for
// the points (`values`, from row 6) and empty cells below; the sentinel in
// row 5 and in the columns it never writes.
void expectComputedColumns(const wb::Sheet& ip, int ipCount)
{
    // The range matches fillIpSheet's, so every sentinel cell is checked once.
    for (int row = 5; row <= 55; ++row)
        for (int col = 1; col <= 12; ++col) {
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(col));
            const std::string text = ip.text(row, col);
            // Row 5 and columns 1 to 5 and 10 are outside what the computation writes, so they
            // must still hold the sentinel.
            if (row == 5 || col <= 5 || col == 10) {
                EXPECT_EQ(text, Sentinel);
                continue;
            }
            // Column 6 holds the leg lengths and has one more row than the per-IP columns, because
            // n IPs give n + 1 legs. For ipCount 2, column 6 has values in rows 6 to 8 and the
            // other columns in rows 6 to 7.
            const int lastValueRow = col == 6 ? ipCount + 6 : ipCount + 5;
            if (row <= lastValueRow)
                EXPECT_TRUE(ip.isNumber(row, col)) << text;
            else
                EXPECT_TRUE(ip.isEmpty(row, col)) << text;
        }
}

TEST(ComputeAlignment, TwoIpRouteGivesItsLegsAnglesTangentsAndStations)
{
    // TwoIpRoute has three 100 m legs with right-angle turns. IP1 has a radius, whose 20 m tangent
    // shows it is 20 m, and IP2 has none.
    route::Model m = plantest::TwoIpRoute();
    auto book = plantest::RouteBook();
    const plan::Outcome r = plan::ComputeAlignment(m, *book);
    ASSERT_TRUE(r.done) << r.message;
    EXPECT_EQ(r.message, "");

    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(m.LegLength[i], 100000) << "leg " << i;
    // The angle is the deflection at the IP, a quarter turn here, held as a float.
    EXPECT_EQ(m.IpAngle[1], 1.5707964f);
    EXPECT_EQ(m.IpAngle[2], 1.5707964f);
    EXPECT_EQ(m.TangentLength[1], 20000);
    EXPECT_EQ(m.TangentLength[2], 0);
    // The curve length is the radius times the angle: 20000 x 1.5707964 = 31415.93.
    EXPECT_EQ(rt::GeneralText(m.CurveLength[1]), "31415.93");
    EXPECT_EQ(m.CurveLength[2], 0);
    // The curve start is one tangent length back from IP1 along leg 1: 100000 - 20000 = 80000.
    EXPECT_EQ(m.CurveStartPoint[1][1], 80000);
    EXPECT_EQ(m.CurveStartPoint[1][2], 0);
    EXPECT_EQ(m.CurveEndPoint[1][1], 100000);
    EXPECT_EQ(m.CurveEndPoint[1][2], 20000);
    // Without a radius both tangent points are the IP.
    EXPECT_EQ(m.CurveStartPoint[2][1], 100000);
    EXPECT_EQ(m.CurveStartPoint[2][2], 100000);
    EXPECT_EQ(m.CurveEndPoint[2][1], 100000);
    EXPECT_EQ(m.CurveEndPoint[2][2], 100000);

    EXPECT_EQ(m.LegDirection[1], 0);
    EXPECT_EQ(m.LegDirection[2], 1.570796f);  // 3.141592 / 2, not pi / 2
    EXPECT_EQ(m.LegDirection[3], 0);

    // The first index is the IP and the second the part: the straight before the IP, then its
    // curve.
    EXPECT_EQ(m.SegmentLength[1][1], 80000);
    EXPECT_EQ(m.SegmentLength[1][2], 31420);  // 31415.93 rounded to 10 mm
    // Leg 2 runs 100000, minus IP1's tangent of 20000 at its start and IP2's tangent of 0 at its
    // end.
    EXPECT_EQ(m.SegmentLength[2][1], 80000);
    EXPECT_EQ(m.SegmentLength[2][2], 0);
    EXPECT_EQ(m.LastStraightLength, 100000);
    EXPECT_EQ(m.AlignStation[0], 0);
    // The straight 80000 plus the rounded curve 31420 gives 111420, the end of IP1's curve.
    EXPECT_EQ(m.AlignStation[1], 111420);
    EXPECT_EQ(m.AlignStation[2], 191420);
    // 191420 plus the last leg's 100000, since IP2 has no tangent to subtract.
    EXPECT_EQ(m.AlignStation[3], 291420);
    EXPECT_EQ(m.CurveStartStation[1], 80000);
    EXPECT_EQ(m.CurveEndStation[1], 111420);
    EXPECT_EQ(m.CurveStartStation[2], 191420);
    // With no curve at IP2, its start and end stations both fall on the IP.
    EXPECT_EQ(m.CurveEndStation[2], 191420);
}

TEST(ComputeAlignment, WritesTheComputedColumnsInMetresAndEmptiesTheRowsBelowThePoints)
{
    route::Model m = plantest::TwoIpRoute();
    auto book = plantest::RouteBook();
    wb::Sheet& ip = fillIpSheet(*book);
    ASSERT_TRUE(plan::ComputeAlignment(m, *book).done);

    expectComputedColumns(ip, 2);
    auto row = [&ip](int r) {
        Texts t;
        // These columns are the leg length, the angle, the curve start X and Y, and the curve end
        // X and Y, shown in metres.
        for (int col : {6, 7, 8, 9, 11, 12})
            t.push_back(ip.text(r, col));
        return t;
    };
    EXPECT_EQ(row(6), (Texts{"100", "1.570796", "80", "0", "100", "20"}));
    EXPECT_EQ(row(7), (Texts{"100", "1.570796", "100", "100", "100", "100"}));
    // Row 8 holds only the third leg's length; the per-IP columns end at the last IP's row.
    EXPECT_EQ(row(8), (Texts{"100", "", "", "", "", ""}));
}

TEST(ComputeAlignment, OneCurveRouteEndsWithTheStraightAfterItsCurve)
{
    route::Model m = plantest::OneCurveRoute();
    auto book = plantest::RouteBook();
    wb::Sheet& ip = fillIpSheet(*book);
    ASSERT_TRUE(plan::ComputeAlignment(m, *book).done);

    // The second leg's 100000 less IP1's tangent of 20000.
    EXPECT_EQ(m.LastStraightLength, 80000);
    EXPECT_EQ(m.CurveStartStation[1], 80000);
    EXPECT_EQ(m.AlignStation[1], 111420);
    EXPECT_EQ(m.CurveEndStation[1], 111420);
    EXPECT_EQ(m.AlignStation[2], 191420);
    EXPECT_EQ(m.LegDirection[2], 1.570796f);
    expectComputedColumns(ip, 1);
    // With ipCount 1, column 6 still reaches row 7 for the second leg.
    EXPECT_EQ(ip.text(7, 6), "100");
}

TEST(ComputeAlignment, ACurvesEndLiesOnTheOutgoingLegAtTheTangentLength)
{
    // Up 100 m to the IP, then 50 m along X; a right angle, so the 20 m
    // radius gives a tangent of 20 m on both legs.
    route::Model m = plantest::Alignment({{0, 0}, {0, 100, 20}, {50, 100}});
    auto book = plantest::RouteBook();
    wb::Sheet& ip = fillIpSheet(*book);
    ASSERT_TRUE(plan::ComputeAlignment(m, *book).done);

    EXPECT_EQ(m.LegLength[1], 100000);
    EXPECT_EQ(m.LegLength[2], 50000);
    EXPECT_EQ(m.TangentLength[1], 20000);
    // Start: (0, 100000) - (0, 100000) x 20000 / 100000 = (0, 80000).
    EXPECT_EQ(m.CurveStartPoint[1][1], 0);
    EXPECT_EQ(m.CurveStartPoint[1][2], 80000);
    // End: (50000, 0) x 20000 / 50000 + (0, 100000) = (20000, 100000).
    EXPECT_EQ(m.CurveEndPoint[1][1], 20000);
    EXPECT_EQ(m.CurveEndPoint[1][2], 100000);
    // Columns 11 and 12 are the curve end point in metres.
    EXPECT_EQ(ip.text(6, 11), "20");
    EXPECT_EQ(ip.text(6, 12), "100");
    // The last straight, 50000 - 20000, after 80000 + 31420 of the curve.
    EXPECT_EQ(m.LastStraightLength, 30000);
    EXPECT_EQ(m.AlignStation[2], 141420);
}

TEST(ComputeAlignment, WithoutIpsTheRouteIsItsOneLegRoundedTo10mmWithHalfAThousandthMore)
{
    // 50004.996 mm: 0.501 rounds it up where 0.5 would round it down.
    route::Model m = plantest::Alignment({{0, 0}, {50.004996, 0}});
    auto book = plantest::RouteBook();
    wb::Sheet& ip = fillIpSheet(*book);
    ASSERT_TRUE(plan::ComputeAlignment(m, *book).done);

    EXPECT_EQ(m.AlignStation[0], 0);
    // In units of 10 mm the leg is 5000.4996; with 0.501 added it passes 5001, giving 50010, while
    // 0.5 would leave it below 5001 and give 50000.
    EXPECT_EQ(m.AlignStation[1], 50010);
    EXPECT_EQ(m.LastStraightLength, 50010);
    expectComputedColumns(ip, 0);
    // The sheet shows the leg's own length, not the rounded station.
    EXPECT_EQ(ip.text(6, 6), "50.005");
    // The plan table: the two route ends, the end where the rounded station
    // puts it.
    EXPECT_EQ(PlanColumn(m, 4), (Texts{"0", "50.01"}));
    // Both the last plan row and the route end after it sit at the rounded station, not at
    // 50004.996.
    EXPECT_EQ(m.LocatedX[2], 50010);
    EXPECT_EQ(m.LocatedX[3], 50010);
}

TEST(ComputeAlignment, VerticalLegsPointUpOrDownBySevenDecimalsOfPi)
{
    route::Model m = plantest::Alignment({{0, 0}, {0, 50}, {30, 50}, {30, 10}});
    auto book = plantest::RouteBook();
    ASSERT_TRUE(plan::ComputeAlignment(m, *book).done);
    // The computation divides 3.141592, not pi, so the float of 3.141592 / 2 is the exact value
    // expected.
    EXPECT_EQ(m.LegDirection[1], static_cast<float>(3.141592 / 2));
    EXPECT_EQ(m.LegDirection[2], 0);
    // A leg going down in Y gets the negative of the same value.
    EXPECT_EQ(m.LegDirection[3], static_cast<float>(-3.141592 / 2));
}

TEST(ComputeAlignment, MergesTheCurvePointsIntoThePlanTableAndPlacesEveryRow)
{
    route::Model m = plantest::TwoIpRoute();
    // Each row is a manhole name and its station in metres.
    plantest::SetPlanRows(m, {{"M1", "0"}, {"M2", "150"}, {"M3", "291.42"}});
    auto book = plantest::RouteBook();
    ASSERT_TRUE(plan::ComputeAlignment(m, *book).done);

    // IP2 has no radius: its three stations, 191.42, 191.4 (the middle,
    // rounded to 0.1 m) and 191.42, merge into the middle, met first.
    EXPECT_EQ(PlanColumn(m, 1), (Texts{"M1", "", "", "", "M2", "", "M3"}));
    // The inserted stations are the curve start at 80, the curve middle at 80 + 31.42 / 2 = 95.71
    // (shown as 95.7), the curve end at 111.42, and IP2's merged point.
    EXPECT_EQ(PlanColumn(m, 4), (Texts{"0", "80", "95.7", "111.42", "150", "191.4", "291.42"}));
    // Column 5 is the distance from the previous row, for example 95.7 - 80 = 15.7 and 291.42 -
    // 191.4 = 100.02.
    EXPECT_EQ(PlanColumn(m, 5), (Texts{"0", "80", "15.7", "15.72", "38.58", "41.4", "100.02"}));

    // The rows are located one step apart, so every row is placed.
    EXPECT_EQ(m.LocateStep, 1.0f);
    EXPECT_EQ(m.LocateRowCount, 7);
    EXPECT_EQ(m.LocateRow, 7);
    struct Expected {
        float station, x, y;
    };
    const Expected rows[] = {{0, 0, 0},          {80000, 80000, 0},      {95700, 0, 0},
                             {111420, 100000, 20000}, {150000, 100000, 58580}, {191400, 100000, 99980},
                             {291420, 0, 100000}};
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE("row " + std::to_string(k));
        EXPECT_EQ(m.PlanStationMm[k], rows[k - 1].station);
        if (k == 3)
            continue;  // on the curve: see the locating tests
        EXPECT_EQ(m.LocatedX[k], rows[k - 1].x);
        EXPECT_EQ(m.LocatedY[k], rows[k - 1].y);
    }
    // The last row lies on the last straight: the route end follows it.
    EXPECT_EQ(m.LocatedX[8], 0);
    EXPECT_EQ(m.LocatedY[8], 100000);
}

TEST(ComputeAlignment, TheMiddleOfACurveIsPlacedOnTheCurve)
{
    route::Model m = plantest::TwoIpRoute();
    plantest::SetPlanRows(m, {{"M1", "0"}});
    auto book = plantest::RouteBook();
    ASSERT_TRUE(plan::ComputeAlignment(m, *book).done);
    ASSERT_EQ(m.PlanText[3][4], "95.7");
    // 15.7 m along the 20 m curve from (80, 0), turning left towards +Y.
    const double h = 15700 / 40000.0;
    EXPECT_NEAR(m.LocatedX[3], 80000 + 40000 * std::sin(h) * std::cos(h), 0.05);
    EXPECT_NEAR(m.LocatedY[3], 40000 * std::sin(h) * std::sin(h), 0.05);
}

TEST(ComputeAlignment, AMissingSheetThrowsBeforeAnythingChanges)
{
    route::Model m = plantest::TwoIpRoute();
    const route::Model before = m;
    // A new empty workbook lacks the IP sheet.
    auto book = wb::Workbook::New();
    EXPECT_THROW(plan::ComputeAlignment(m, *book), wb::SheetNotFound);
    // The whole model is compared, so no field may be written before the sheet lookup throws.
    EXPECT_EQ(m, before);
}

TEST(ComputeAlignment, ANewComputationIsNoEditOfTheRoute)
{
    route::Model m = plantest::TwoIpRoute();
    plantest::SetPlanRows(m, {{"M1", "0"}, {"M2", "150"}});
    // The route is marked saved first, so any change to the edit state after this comes from the
    // computation.
    route::MarkRouteSaved(m);
    auto book = plantest::RouteBook();
    ASSERT_TRUE(plan::ComputeAlignment(m, *book).done);
    EXPECT_NE(m.AlignStation[1], 0);
    EXPECT_FALSE(route::HasUnsavedEdits(m));
}

TEST(ComputeAlignment, ANewRouteStartsThePlanTableAndTheAlignmentValuesAfresh)
{
    route::Model m = plantest::TwoIpRoute();
    plantest::SetPlanRows(m, {{"M1", "0"}, {"M2", "150"}});
    auto book = plantest::RouteBook();
    ASSERT_TRUE(plan::ComputeAlignment(m, *book).done);
    route::ClearRouteData(m);
    // Clearing must also reset what the computation filled in, not only the typed route.
    EXPECT_EQ(m.plan(), route::PlanTable{});
    EXPECT_EQ(m.alignmentValues(), route::AlignmentValues{});
}

TEST(ComputeAlignmentForProfile, MergesTheCurvePointsIntoTheProfileAndPlacesEveryRow)
{
    using F = route::ProfileRow;
    route::Model m = routetest::RouteBuilder(plantest::TwoIpRoute())
                         .rows({F::ManholeNo, F::PipeDia, F::Station, F::GroundHeight},
                               {{"M1", "200", "0", "15"}, {"M2", "200", "150", "14"}, {"M3", "200", "291.42", "13"}})
                         .computed();
    const plan::Outcome r = plan::ComputeAlignmentForProfile(m);
    ASSERT_TRUE(r.done) << r.message;

    // The three typed rows plus four merged points: IP1's curve start, middle and end, and IP2's
    // single point.
    ASSERT_EQ(m.ProfileRowCount, 7);
    Texts stations;
    for (int i = 1; i <= 7; ++i)
        stations.push_back(m.Rows[i].ProfileText[F::Station]);
    EXPECT_EQ(stations, (Texts{"0", "80", "95.7", "111.42", "150", "191.4", "291.42"}));
    EXPECT_EQ(m.LocateRowCount, 7);
    EXPECT_EQ(m.LocateStep, 1.0f);
    // The profile rows are located like plan rows, in millimetres.
    EXPECT_EQ(m.PlanStationMm[6], 191400);
    EXPECT_EQ(m.LocatedX[6], 100000);
    EXPECT_EQ(m.LocatedY[6], 99980);
    EXPECT_EQ(m.LocatedX[8], 0);
    EXPECT_EQ(m.LocatedY[8], 100000);
    // The plan table is not touched.
    EXPECT_EQ(m.PlanRowCount, 0);
}

}  // namespace
