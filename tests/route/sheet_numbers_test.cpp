// Numbers read from the route's sheets as they are typed there: the manhole
// sections a sheet gives (kept when the profile computation does not remake
// them) and the section number of a public inlet (a whole number, however it
// was typed).

#include "route/sheetio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "route/model.h"
#include "route/recalc.h"
#include "route/sheetlayout.h"
#include "support/route_books.h"
#include "workbook/workbook.h"

namespace {

using F = route::ProfileRow;

using routetest::RouteBook;
using routetest::StartModel;

// ------------------------------------------------ manhole sections kept

struct Section {
    float bottom;  // mm, as on the sheet
    float top;
};

struct ThicknessCase {
    const char* name;
    const char* diameters[3];
    const char* references[3];  // both reference heights of each row
    Section written[3];         // bottom and top thickness written back
};

void PrintTo(const ThicknessCase& c, std::ostream* os) { *os << c.name; }

class SectionThicknesses : public testing::TestWithParam<ThicknessCase> {};

// Three rows whose sheet gives a bottom thickness (30, 35, 40 mm) that differs
// from the top one (45, 50, 55 mm), with an inner height of 1200 mm and a
// foundation of 150 mm. The computation makes both the pipe's wall only for
// the rows it lays out; every other row writes back what was read.
TEST_P(SectionThicknesses, AreWrittenBackAsReadWhereTheProfileDoesNotRemakeThem)
{
    const ThicknessCase& c = GetParam();
    auto book = RouteBook();
    wb::Sheet& sheet = book->sheet(route::ProfileSheetName);
    for (int i = 1; i <= 3; ++i) {
        const int r = i + 4;
        sheet.setText(r, F::ManholeNo, "No." + std::to_string(i));
        sheet.setText(r, F::PipeDia, c.diameters[i - 1]);
        sheet.setText(r, F::Station, std::to_string(20 * (i - 1)));
        sheet.setText(r, F::GroundHeight, "15");
        sheet.setText(r, F::RefHeightUp, c.references[i - 1]);
        sheet.setText(r, F::RefHeightDown, c.references[i - 1]);
        sheet.setNumber(r, F::InnerHeight, 1200);
        sheet.setNumber(r, F::BottomThick, 25 + 5.0f * static_cast<float>(i));
        sheet.setNumber(r, F::TopThick, 40 + 5.0f * static_cast<float>(i));
        sheet.setNumber(r, F::FoundationThick, 150);
    }

    route::Model m = StartModel();
    route::ReadWorkbook(m, *book);
    ASSERT_EQ(m.ProfileRowCount, 3);
    EXPECT_EQ(m.Rows[1].BottomThick, 0.03f);
    EXPECT_EQ(m.Rows[1].TopThick, 0.045f);
    route::RecalcProfile(m);
    route::WriteProfileSheet(m, *book);

    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const int r = i + 4;
        EXPECT_EQ(sheet.number(r, F::BottomThick), c.written[i - 1].bottom);
        EXPECT_EQ(sheet.number(r, F::TopThick), c.written[i - 1].top);
        EXPECT_EQ(sheet.number(r, F::InnerHeight), 1200);
        EXPECT_EQ(sheet.number(r, F::FoundationThick), 150);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Routes, SectionThicknesses,
    testing::Values(
        ThicknessCase{"OneReferenceHeightKeepsThemAll",
                      {"200", "200", "200"},
                      {"12", "", ""},
                      {{30, 45}, {35, 50}, {40, 55}}},
        // The computation stops at the 175 mm pipe, which the pipe table lacks.
        ThicknessCase{"AnUnknownDiameterKeepsThemFromItsRowOn",
                      {"200", "175", "200"},
                      {"12", "", "11.8"},
                      {{8, 8}, {35, 50}, {40, 55}}},
        // 200 mm pipes have a wall of 8 mm, 250 mm ones 9 mm.
        ThicknessCase{"LaidOutRowsTakeTheWallOfTheirPipe",
                      {"200", "250", "250"},
                      {"12", "", "11.8"},
                      {{8, 8}, {9, 9}, {9, 9}}}),
    [](const testing::TestParamInfo<ThicknessCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------ inlet section numbers

// A section number typed with a fraction is rounded to the nearest whole
// number, a half to the even one.
TEST(ReadInlets, SectionNumbersAreRoundedHalfToEven)
{
    struct Typed {
        float typed;
        int section;
    };
    const Typed cases[] = {{1.7f, 2}, {3.5f, 4}, {2.5f, 2}, {4.5f, 4}, {1.49f, 1}, {2.51f, 3}, {0.5f, 0}};
    auto book = RouteBook();
    wb::Sheet& outer = book->sheet(route::OuterPipeSheetName);
    ASSERT_TRUE(route::HasSideTableLayout(*book));
    const int n = static_cast<int>(std::size(cases));
    for (int j = 0; j < n; ++j) {
        const int row = route::InletFirstRow + j;
        outer.setNumber(row, route::InletColumn + 1, 10.0f * static_cast<float>(j + 1));
        outer.setNumber(row, route::InletColumn + 6, cases[j].typed);
    }
    route::Model m = StartModel();
    route::ReadInlets(m, *book);
    ASSERT_EQ(m.InletCount, n);
    for (int j = 0; j < n; ++j)
        EXPECT_EQ(m.InletSection[j + 1], cases[j].section) << "typed " << cases[j].typed;
}

}  // namespace
