/*
 * Builds the small routes, screen values, run inputs and drawing contexts that the profile tests
 * draw from, and reads piece lists back through the command checker. Route fills each row through
 * RouteBuilder's per-row callback. Context then binds that model to the screen values, fixed
 * colour numbers and the model's default highest ground, so every test draws from the same
 * numbers.
 */
#include "route_fixture.h"

#include "runtime/numtext.h"
#include "support/route_builder.h"

namespace fixture {

using route::ProfileRow;

void SetText(route::Model& m, int row, int field, const std::string& text)
{
    m.Rows[static_cast<std::size_t>(row)].ProfileText[static_cast<std::size_t>(field)] = text;
}

route::Model Route(int rows)
{
    return routetest::RouteBuilder()
        .rows(rows,
              [](int i, route::ProfileRowRecord& r) {
                  // Row 1 leaves at 12.0 and row 2 at 11.9. The upper invert is 0.05 m above its
                  // row's lower one, so row 2's is 11.95.
                  const double down = 12.0 - 0.1 * (i - 1);
                  const double up = down + 0.05;
                  auto& t = r.ProfileText;
                  t[ProfileRow::ManholeNo] = "No." + std::to_string(i);
                  t[ProfileRow::PipeDia] = "200";
                  t[ProfileRow::Station] = rt::GeneralText(100.0 + 20 * (i - 1));
                  t[ProfileRow::GroundHeight] = rt::GeneralText(15.2 + 0.1 * (i - 1));
                  // Row 1's upper invert equals its lower one, so its drop is 0.
                  t[ProfileRow::InvertUp] = i == 1 ? rt::GeneralText(down) : rt::GeneralText(up);
                  t[ProfileRow::InvertDown] = rt::GeneralText(down);
                  r.BottomThick = 0.02f;
                  r.TopThick = 0.03f;
                  r.RowFoundation = 0.1f;
              })
        .model();
}

profiledraw::ScreenValues Screen(const std::string& dl, const std::string& sv, const std::string& sh)
{
    return {dl, sv, sh};
}

profiledraw::RunInputs Inputs(const std::string& dl, const std::string& sv, const std::string& sh)
{
    profiledraw::RunInputs in;
    in.screen = Screen(dl, sv, sh);
    // Fixed here rather than taken from the model, so tests using Inputs see 15.5 m whatever their
    // rows hold.
    in.maxGroundHeight = 15.5f;
    return in;
}

profiledraw::DrawContext Context(const route::Model& m, const profiledraw::ScreenValues& screen)
{
    // Red, Yellow, Green, Cyan, Blue, White and the layer's colour (Bylayer).
    const profiledraw::ProfileColours colours{1, 2, 3, 4, 5, 6, 0};
    // The highest ground comes from DefaultDatumLevel of the model. For three fixture rows the
    // leader test expects it at Y(15.4).
    return profiledraw::DrawContext(m, screen, colours, profiledraw::DefaultDatumLevel(m).MaxGroundHeight);
}

acadcheck::Checker Read(const acadcmd::PieceList& pieces) { return acadcheck::Check(pieces.pieces()); }

}  // namespace fixture
