// Sections the drawing leaves out on purpose: a junction pipe whose 管底高 or
// 管径 is not a number or whose 管径 is 0, a round buried utility of diameter
// 0 (or empty). AutoCAD would refuse an ellipse of no size and then take the
// commands that follow as its answers; so both outputs leave out that ellipse
// alone, and both tell the user in the same words.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "acadcmd/channel.h"
#include "dde/server.h"
#include "jww/export.h"
#include "profiledraw/acad_output.h"
#include "profiledraw/rules.h"
#include "support/acad_checker.h"
#include "support/jww_parse.h"
#include "support/routes.h"
#include "support/run_inputs.h"

namespace {

namespace fs = std::filesystem;

struct LeftOut {
    const char* name;
    void (*change)(route::Model&);
    const char* note;  // the line both outputs tell
};

void PrintTo(const LeftOut& c, std::ostream* os) { *os << c.name; }

// The AutoCAD run over a recording server: the stream read back, and what
// the user was told.
struct AcadRun {
    acadcheck::Checker drawn;
    std::vector<profiledraw::Notice> told;
};

AcadRun drawIntoAutoCad(route::Model m)
{
    dde::Recorder recorder("System");
    dde::ScopedRegistration serving(acadcmd::AcadDdeChannel::Service, recorder);
    acadcmd::AcadDdeChannel channel;
    profiledraw::AcadOutput output(channel, {});
    const profiledraw::RunResult r = profiledraw::RunProfileDrawing(m, routetest::RunInputsFor(m), output);
    EXPECT_TRUE(r.done);
    return {acadcheck::Check(recorder.texts()), r.told};
}

struct JwwRun {
    std::vector<jwwtest::Record> records;
    std::vector<std::string> notes;
};

JwwRun writeJww(route::Model m)
{
    const fs::path dir = fs::temp_directory_path() / ("kvt_leftout_" + std::to_string(getpid()));
    fs::create_directories(dir);
    m.JwwPath = (dir / "route.txt").string();
    const jww::ExportResult r = jww::ExportProfileJww(m, routetest::RunInputsFor(m));
    EXPECT_TRUE(r.completed);
    std::ifstream in(dir / "route.txt", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    fs::remove_all(dir);
    return {jwwtest::ParseJww(bytes.str()), r.notes};
}

std::size_t ellipses(const JwwRun& run) { return jwwtest::OfKind(run.records, jwwtest::Kind::Ellipse).size(); }

bool toldInAWarning(const std::vector<profiledraw::Notice>& told, const std::string& line)
{
    return std::any_of(told.begin(), told.end(), [&](const profiledraw::Notice& n) {
        return n.kind == profiledraw::Notice::Kind::Warning && n.text.find("・" + line) != std::string::npos;
    });
}

class LeftOutSection : public testing::TestWithParam<LeftOut> {};

TEST_P(LeftOutSection, IsLeftOutAloneAndToldTheSameWayByBothOutputs)
{
    const route::Model before = routetest::SmallRoute();
    route::Model m = before;
    GetParam().change(m);

    const AcadRun whole = drawIntoAutoCad(before);
    const AcadRun run = drawIntoAutoCad(m);
    // AutoCAD's command line stays in step: no answer reaches a wrong prompt,
    // and the run ends at the command prompt.
    EXPECT_TRUE(run.drawn.faults().empty()) << run.drawn.report();
    EXPECT_TRUE(run.drawn.atCommandPrompt());
    // Only the one ellipse is missing; every line and circle is drawn.
    EXPECT_EQ(run.drawn.entities(acadcheck::Kind::Ellipse).size() + 1,
              whole.drawn.entities(acadcheck::Kind::Ellipse).size());
    EXPECT_EQ(run.drawn.entities(acadcheck::Kind::Line).size(), whole.drawn.entities(acadcheck::Kind::Line).size());
    EXPECT_EQ(run.drawn.entities(acadcheck::Kind::Circle).size(),
              whole.drawn.entities(acadcheck::Kind::Circle).size());
    EXPECT_TRUE(toldInAWarning(run.told, GetParam().note));
    EXPECT_FALSE(toldInAWarning(whole.told, GetParam().note));

    const JwwRun jwwWhole = writeJww(before);
    const JwwRun jww = writeJww(m);
    EXPECT_EQ(ellipses(jww) + 1, ellipses(jwwWhole));
    EXPECT_NE(std::find(jww.notes.begin(), jww.notes.end(), GetParam().note), jww.notes.end());
}

INSTANTIATE_TEST_SUITE_P(
    Sections, LeftOutSection,
    testing::Values(
        LeftOut{"BuriedUtilityOfDiameterZero", [](route::Model& m) { m.BuriedPipe[1][3] = 0; },
                "埋設管（円形）1「水道」は、管径が 0 か空のため、断面を省きました。"},
        LeftOut{"JunctionPipeOfDiameterZero", [](route::Model& m) { m.Rows[2].JunctionPipe[3] = "0"; },
                "行2 の取付管1（管底高「12.8」、管径「0」）は、管径が 0 のため、断面を省きました。"},
        LeftOut{"JunctionPipeWithoutDiameter", [](route::Model& m) { m.Rows[4].JunctionPipe[7] = ""; },
                "行4 の取付管2（管底高「12」、管径「」）は、管径が空のため、断面を省きました。"},
        LeftOut{"JunctionPipeWithADiameterThatIsNotANumber",
                [](route::Model& m) { m.Rows[2].JunctionPipe[3] = "φ150"; },
                "行2 の取付管1（管底高「12.8」、管径「φ150」）は、管径が数値でないため、断面を省きました。"},
        LeftOut{"JunctionPipeWithAnInvertThatIsNotANumber",
                [](route::Model& m) { m.Rows[2].JunctionPipe[1] = "12.8m"; },
                "行2 の取付管1（管底高「12.8m」、管径「150」）は、管底高が数値でないため、断面と管底高の文字を省きました。"}),
    [](const testing::TestParamInfo<LeftOut>& info) { return std::string(info.param.name); });

// A junction pipe whose 管底高 is not a number loses its invert text in both
// outputs, and keeps its other texts.
TEST(LeftOutSectionTexts, AnInvertThatIsNotANumberLosesItsTextInBothOutputs)
{
    route::Model m = routetest::SmallRoute();
    m.Rows[2].JunctionPipe[1] = "12.8m";
    const AcadRun run = drawIntoAutoCad(m);
    const JwwRun jww = writeJww(m);
    auto acadTexts = [&](const std::string& text) {
        const auto all = run.drawn.entities(acadcheck::Kind::Text);
        return std::count_if(all.begin(), all.end(), [&](const acadcheck::Entity& e) { return e.text == text; });
    };
    auto jwwTexts = [&](const std::string& text) {
        const auto all = jwwtest::OfKind(jww.records, jwwtest::Kind::Text);
        return std::count_if(all.begin(), all.end(), [&](const jwwtest::Record& r) { return r.text == text; });
    };
    for (const char* kept : {" J1", "◎150", " 10.00 %"}) {
        EXPECT_EQ(acadTexts(kept), 1) << kept;
        EXPECT_EQ(jwwTexts(kept), 1) << kept;
    }
    EXPECT_EQ(acadTexts("12.8m"), 0);
    EXPECT_EQ(jwwTexts("12.8m"), 0);
}

}  // namespace
