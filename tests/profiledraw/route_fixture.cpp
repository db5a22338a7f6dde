#include "route_fixture.h"

#include "runtime/numtext.h"

namespace fixture {

using route::ProfileRow;

void SetText(route::Model& m, int row, int field, const std::string& text)
{
    m.Rows[static_cast<std::size_t>(row)].ProfileText[static_cast<std::size_t>(field)] = text;
}

route::Model Route(int rows)
{
    route::Model m;
    route::ApplyStartValues(m);
    m.ProfileRowCount = static_cast<route::Integer>(rows);
    for (int i = 1; i <= rows; ++i) {
        const double down = 12.0 - 0.1 * (i - 1);
        const double up = down + 0.05;
        SetText(m, i, ProfileRow::ManholeNo, "No." + std::to_string(i));
        SetText(m, i, ProfileRow::PipeDia, "200");
        SetText(m, i, ProfileRow::Station, rt::GeneralText(100.0 + 20 * (i - 1)));
        SetText(m, i, ProfileRow::GroundHeight, rt::GeneralText(15.2 + 0.1 * (i - 1)));
        SetText(m, i, ProfileRow::InvertUp, i == 1 ? rt::GeneralText(down) : rt::GeneralText(up));
        SetText(m, i, ProfileRow::InvertDown, rt::GeneralText(down));
        m.Rows[static_cast<std::size_t>(i)].BottomThick = 0.02f;
        m.Rows[static_cast<std::size_t>(i)].TopThick = 0.03f;
        m.Rows[static_cast<std::size_t>(i)].RowFoundation = 0.1f;
    }
    return m;
}

profiledraw::ScreenValues Screen(const std::string& dl, const std::string& sv, const std::string& sh)
{
    return {dl, sv, sh};
}

profiledraw::DrawContext Context(const route::Model& m, const profiledraw::ScreenValues& screen)
{
    // Red, Yellow, Green, Cyan, Blue, White and the layer's colour (Bylayer).
    const profiledraw::ProfileColours colours{1, 2, 3, 4, 5, 6, 0};
    return profiledraw::DrawContext(m, screen, colours, profiledraw::DefaultDatumLevel(m).MaxGroundHeight);
}

acadcheck::Checker Read(const acadcmd::PieceList& pieces) { return acadcheck::Check(pieces.pieces()); }

}  // namespace fixture
