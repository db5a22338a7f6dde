// The sample route's drawing run, as AutoCAD LT would receive it, interpreted
// by the stand-in and written as DXF, then read back by ezdxf: the profile
// and its band table stand where the drawing tests say they are.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "acad/commandline.h"
#include "acad/save.h"
#include "dxf_reader.h"
#include "profiledraw/band_layout.h"
#include "profiledraw/band_values.h"
#include "profiledraw/coords.h"
#include "route/model.h"
#include "runtime/numtext.h"
#include "sample_run.h"

namespace fs = std::filesystem;
using route::ProfileRow;

namespace {

// AutoCAD colour numbers compared with each entity's colour: 1 and 2 carry the sample's pipe and
// ground lines, 7 the band circles, and 256 (by layer) is what every text must carry.
constexpr int Red = 1, Yellow = 2, White = 7, ByLayer = 256;

struct Segment {
    double x1, y1, x2, y2;
};

// Collects every LINE of one colour, taking start x and y from numbers 0 and 1 and end x and y
// from numbers 3 and 4, so the third value is skipped.
std::vector<Segment> Lines(const dxfread::File& f, int colour)
{
    std::vector<Segment> out;
    for (const auto& e : f.of("LINE"))
        if (e.colour == colour)
            out.push_back({e.numbers[0], e.numbers[1], e.numbers[3], e.numbers[4]});
    return out;
}

// A tolerance of 0.01 drawing units absorbs rounding on the way through the file.
bool Near(double a, double b) { return std::abs(a - b) < 0.01; }

// A match must run in the same direction: a line stored end to start is not found.
bool Has(const std::vector<Segment>& lines, double x1, double y1, double x2, double y2)
{
    for (const Segment& s : lines)
        if (Near(s.x1, x1) && Near(s.y1, y1) && Near(s.x2, x2) && Near(s.y2, y2))
            return true;
    return false;
}

class SampleProfileDxf : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!dxfread::Unavailable().empty())
            return;
        run_ = samplerun::Record().release();
        line_ = new acad::CommandLine;
        line_->receiveAll(run_->transactions);
        // The process id keeps runs in separate processes from sharing a folder.
        folder_ = fs::temp_directory_path() / ("standin_profile_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        const std::string path = (folder_ / "profile.dxf").string();
        // SaveDrawing returns an error text, empty on success, and SetUp asserts on it so every
        // test reports it.
        saved_ = acad::SaveDrawing(*line_, path);
        std::string error;
        // If the read fails, file_ stays null and the error is kept for SetUp's assertion message.
        if (auto f = dxfread::Read(path, &error))
            file_ = new dxfread::File(*f);
        else
            readError_ = error;
    }
    // Deletes in the reverse order of creation; deleting the null pointers left by an early return
    // does nothing.
    static void TearDownTestSuite()
    {
        delete file_;
        delete line_;
        delete run_;
        fs::remove_all(folder_);
    }
    // Every test either skips for the same reason as setup or stops on a save or read error before
    // it touches file_.
    void SetUp() override
    {
        if (const std::string why = dxfread::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_EQ(saved_, "");
        ASSERT_NE(file_, nullptr) << readError_;
    }

    const route::Model& m() const { return run_->model; }
    const profiledraw::ProfilePoints& p() const { return run_->points; }
    // A diameter times this factor is its drawn height, as the crown check below relies on.
    double k() const { return profiledraw::HeightFactor(run_->screen); }
    // ProfileRowCount rows give rows() - 1 spans between neighbouring rows.
    int rows() const { return m().ProfileRowCount; }

    static samplerun::Run* run_;
    static acad::CommandLine* line_;
    static dxfread::File* file_;
    static fs::path folder_;
    static std::string saved_;
    static std::string readError_;
};

samplerun::Run* SampleProfileDxf::run_ = nullptr;
acad::CommandLine* SampleProfileDxf::line_ = nullptr;
dxfread::File* SampleProfileDxf::file_ = nullptr;
fs::path SampleProfileDxf::folder_;
std::string SampleProfileDxf::saved_;
std::string SampleProfileDxf::readError_;

TEST_F(SampleProfileDxf, TheRunLeavesAutoCadAtTheCommandPromptWithoutAFault)
{
    // The message after the check is built only when it fails, so front() is read only when there
    // are faults.
    EXPECT_GT(line_->transactions(), 500);
    EXPECT_TRUE(line_->faults().empty()) << line_->faults().front().prompt << ": " << line_->faults().front().answer;
    EXPECT_TRUE(line_->idle()) << "left at " << line_->promptName();
    EXPECT_EQ(file_->auditErrors, 0);
}

TEST_F(SampleProfileDxf, EveryEntityOfTheRunIsInTheFile)
{
    std::size_t segments = 0, circles = 0, ellipses = 0, texts = 0, polylines = 0;
    // Counts what the file should hold: a Line entity of n points becomes n - 1 LINE entities, and
    // any kind not listed becomes one LWPOLYLINE.
    for (const auto& e : line_->drawing().entities()) {
        switch (e.kind) {
        case acad::Kind::Line: segments += e.points.size() - 1; break;
        case acad::Kind::Circle: ++circles; break;
        case acad::Kind::Ellipse: ++ellipses; break;
        case acad::Kind::Text: ++texts; break;
        default: ++polylines; break;
        }
    }
    EXPECT_EQ(file_->of("LINE").size(), segments);
    EXPECT_EQ(file_->of("CIRCLE").size(), circles);
    EXPECT_EQ(file_->of("ELLIPSE").size(), ellipses);
    EXPECT_EQ(file_->of("TEXT").size(), texts);
    EXPECT_EQ(file_->of("LWPOLYLINE").size(), polylines);
    EXPECT_GT(ellipses, 0u) << "the sample has junction pipes or round utilities";
}

TEST_F(SampleProfileDxf, TheGroundLineRunsThroughEveryRow)
{
    // Yellow lines are the ground, one per span in row order, so segment i - 1 joins row i's x and
    // ground to row i + 1's; ten rows give nine segments.
    const auto ground = Lines(*file_, Yellow);
    ASSERT_EQ(ground.size(), static_cast<std::size_t>(rows() - 1));
    for (int i = 1; i < rows(); ++i) {
        const Segment& s = ground[static_cast<std::size_t>(i - 1)];
        EXPECT_TRUE(Near(s.x1, p().x(i)) && Near(s.y1, p().ground(i)) && Near(s.x2, p().x(i + 1)) &&
                    Near(s.y2, p().ground(i + 1)))
            << "segment " << i;
    }
}

TEST_F(SampleProfileDxf, InvertAndCrownLinesSpanEveryPipe)
{
    const auto pipes = Lines(*file_, Red);
    for (int i = 1; i < rows(); ++i) {
        // The PipeDia text is parsed to a number. The invert runs from invertDown of row i to
        // invertUp of row i + 1, and the crown lies k × d above both ends: for example, d 0.3 with
        // k 10 lifts it by 3.
        const double d = rt::Val(m().text(i, ProfileRow::PipeDia));
        const double x1 = p().x(i), y1 = p().invertDown(i), x2 = p().x(i + 1), y2 = p().invertUp(i + 1);
        EXPECT_TRUE(Has(pipes, x1, y1, x2, y2)) << "invert of span " << i;
        EXPECT_TRUE(Has(pipes, x1, y1 + k() * d, x2, y2 + k() * d)) << "crown of span " << i;
    }
}

TEST_F(SampleProfileDxf, RouteNumberCirclesRestOnTheNumberLine)
{
    std::vector<dxfread::Entity> circles;
    for (const auto& c : file_->of("CIRCLE"))
        if (c.colour == White)
            circles.push_back(c);
    // The test expects RefPointCount - 1 white circles, and no other circle may be white.
    ASSERT_EQ(circles.size(), static_cast<std::size_t>(m().RefPointCount - 1));
    const double sh = run_->screen.sh();
    // The radius is half of BandCircleDia scaled by sh. numbers[1] is the centre's y and
    // numbers[3] the radius, so their difference is the circle's lowest point, which must sit at
    // -BandNumberPos × sh.
    const double r = m().BandCircleDia * 0.5 * sh;
    for (const auto& c : circles) {
        EXPECT_NEAR(c.numbers[3], r, 1e-6);
        EXPECT_NEAR(c.numbers[1] - c.numbers[3], -m().BandNumberPos * sh, 1e-6);
    }
}

TEST_F(SampleProfileDxf, StationAndGroundTextsStandAtTheirStations)
{
    const auto texts = file_->of("TEXT");
    // A text matches on its content, its insertion x and a rotation of 90 in numbers[4]. The
    // values are formatted by BandValueText and prefixed with a space, as the drawing writes them.
    auto find = [&](const std::string& text, double x) {
        for (const auto& t : texts)
            if (t.text == text && Near(t.numbers[0], x) && t.numbers[4] == 90)
                return true;
        return false;
    };
    for (int i = 1; i <= rows(); ++i) {
        const double x = p().x(i);
        const std::string station = " " + profiledraw::BandValueText(ProfileRow::Station, m().text(i, ProfileRow::Station));
        const std::string ground =
            " " + profiledraw::BandValueText(ProfileRow::GroundHeight, m().text(i, ProfileRow::GroundHeight));
        EXPECT_TRUE(find(station, x)) << "station [" << station << "] of row " << i;
        EXPECT_TRUE(find(ground, x)) << "ground height [" << ground << "] of row " << i;
    }
}

TEST_F(SampleProfileDxf, JapaneseTextsReadBackUnchanged)
{
    // Every text must carry the by-layer colour, and the band row titles and the heading must read
    // back byte for byte.
    std::vector<std::string> read;
    for (const auto& t : file_->of("TEXT")) {
        read.push_back(t.text);
        EXPECT_EQ(t.colour, ByLayer) << t.text;
    }
    for (const char* title : profiledraw::BandRowTitles)
        EXPECT_NE(std::find(read.begin(), read.end(), title), read.end()) << title;
    EXPECT_NE(std::find(read.begin(), read.end(), "縦　断　図"), read.end());
    // And every text in the order it was written.
    std::vector<std::string> made;
    // Comparing the whole list also proves the file keeps the order in which texts were drawn.
    for (const auto& e : line_->drawing().entities(acad::Kind::Text))
        made.push_back(e.text);
    EXPECT_EQ(read, made);
}

}  // namespace
