// The drawing screen's part in the band table: the elevation scale's range is
// checked before the run, and texts left out of the drawing are reported.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "dde/server.h"
#include "forms/services.h"
#include "profiledraw/elevation_scale.h"
#include "profiledraw/ui/作図画面.h"
#include "route_fixture.h"
#include "program/program.h"
#include "support/program_fixture.h"

using acadcheck::Kind;

namespace {

// Each test starts with a four-row route in the program's model and a recorder serving AutoCAD
// LT's DDE name, so whatever the drawing screen sends is captured rather than lost.
class BandScreen : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        kvt::program().model() = fixture::Route(4);
        // The server is registered before any screen is shown, so a run that reaches the channel
        // always finds something to talk to.
        serve("AutoCAD LT.DDE", recorder);
    }

    作図画面& screen() { return forms::show<作図画面>(); }
    acadcheck::Checker received() const { return acadcheck::Check(recorder.texts()); }

    dde::Recorder recorder{"System"};
};

TEST_F(BandScreen, ADatumLevelBeyondTheScalesRangeIsRefusedBeforeAnythingIsSent)
{
    作図画面& s = screen();
    // A datum level of 40000 puts the elevation scale out of its range, and with the scale drawn
    // the screen shows the range message alone and opens no DDE transaction at all.
    s.DL->setText("40000");
    s.作図開始ボタン->click();
    ASSERT_EQ(ui.texts(), std::vector<std::string>{profiledraw::ElevationRangeMessage});
    EXPECT_TRUE(recorder.transactions().empty());
}

TEST_F(BandScreen, WithoutTheScaleTheSameDatumLevelIsDrawn)
{
    // With DrawRuler at 0 no elevation scale is drawn, so the same datum level is not checked
    // against its range.
    kvt::program().model().DrawRuler = 0;
    作図画面& s = screen();
    s.DL->setText("40000");
    s.作図開始ボタン->click();
    EXPECT_TRUE(ui.texts().empty());
    const auto c = received();
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt());
    EXPECT_FALSE(c.entities(Kind::Text).empty());
    // The band texts the run writes into the model stay there after the run; here that is row 2's
    // station text.
    EXPECT_EQ(kvt::program().model().BandText[2][route::ProfileRow::Station], " 120.00") << "the run keeps its band texts";
}

TEST_F(BandScreen, ATextLeftOutIsReportedAfterTheRestIsDrawn)
{
    // A manhole name that cannot be encoded for AutoCAD is left out of the drawing and reported,
    // while the run goes on.
    fixture::SetText(kvt::program().model(), 2, route::ProfileRow::ManholeNo, "No.2\xF0\x9F\x98\x80");
    作図画面& s = screen();
    s.DL->setText("10");
    s.作図開始ボタン->click();
    const auto c = received();
    EXPECT_TRUE(c.faults().empty()) << c.report();
    EXPECT_TRUE(c.atCommandPrompt());
    int labels = 0;
    for (const auto& t : c.entities(Kind::Text))
        if (t.angle == 22)
            ++labels;
    EXPECT_EQ(labels, 3) << "the other three manholes keep their labels";
    // Exactly one message comes after drawing, with the exclamation icon, and it names the label
    // that was left out.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("No.2"), std::string::npos);
    EXPECT_EQ(ui.messages[0].icon, forms::Icon::Exclamation);
}

}  // namespace
