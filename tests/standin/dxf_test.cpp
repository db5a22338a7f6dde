// The DXF file and the script the stand-in writes, read back by independent
// readers: ezdxf for the DXF, the bytes themselves for the script.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "acad/commandline.h"
#include "acad/dxf_writer.h"
#include "acad/extents.h"
#include "acad/save.h"
#include "acad/script_writer.h"
#include "dxf_reader.h"
#include "runtime/cp932.h"
#include "support/case_names.h"
#include "support/temp_files.h"

namespace fs = std::filesystem;

namespace {

using testcases::PrintTo;
using testfiles::FullDisk;
using testfiles::Slurp;

// A folder of its own for each test, removed after it.
struct TempDir : testfiles::TempDir {
    TempDir() : testfiles::TempDir("standin_dxf") {}
};

// One of every entity the command line makes, in colours of their own.
acad::CommandLine EveryKind()
{
    acad::CommandLine line;
    line.receiveAll({
        "_cecolor\rRed\r",
        "LINE 0,0 1000,0 1000,500,20 \r",
        "_cecolor\rYellow\r",
        "CIRCLE\r",
        "200,300 50\r",
        "_cecolor\rBylayer\r",
        "ellipse\r",
        "c\r",
        "5000,1000 5100,1000 5000,1500\r",
        "rectang\r",
        "-500,0 500,2000\r",
        "PLINE\r",
        "0,0\r",
        "w\r",
        "40\r",
        "0\r",
        "100,0\r\r",
        "_donut\r",
        "450 0.1 7000,7000\r\r",
        "_cecolor\rWhite\r",
        "DTEXT \r",
        "\r\r",
        "-20000,-3000\r",
        "1500\r",
        "90\r",
        "地盤高\r",
        "\r\r",
        "0,-5000\r",
        "1500\r",
        "0\r",
        "  12.35 \r",
        "\r\r",
    });
    return line;
}

class Dxf : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = dxfread::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
    }

    dxfread::File Written(const acad::CommandLine& line)
    {
        const std::string path = dir / "drawing.dxf";
        EXPECT_EQ(acad::SaveDrawing(line, path), "");
        std::string error;
        auto file = dxfread::Read(path, &error);
        if (!file) {
            ADD_FAILURE() << "ezdxf could not read the file: " << error;
            return {};
        }
        return *file;
    }

    TempDir dir;
};

TEST_F(Dxf, IsRelease2007AndPassesEzdxfsAudit)
{
    const auto file = Written(EveryKind());
    EXPECT_EQ(file.version, "AC1021");
    EXPECT_EQ(file.auditErrors, 0);
    EXPECT_EQ(file.auditFixes, 0);
}

TEST_F(Dxf, ALineCommandIsOneLinePerSegmentInItsColour)
{
    const auto lines = Written(EveryKind()).of("LINE");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].colour, 1);
    EXPECT_EQ(lines[0].numbers, (std::vector<double>{0, 0, 0, 1000, 0, 0}));
    EXPECT_EQ(lines[1].numbers, (std::vector<double>{1000, 0, 0, 1000, 500, 20}));
}

TEST_F(Dxf, CirclesAndEllipses)
{
    const auto file = Written(EveryKind());
    const auto circles = file.of("CIRCLE");
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].colour, 2);
    EXPECT_EQ(circles[0].numbers, (std::vector<double>{200, 300, 0, 50}));
    // Half-axes 100 across and 500 up: the longer one is DXF's major axis.
    const auto ellipses = file.of("ELLIPSE");
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0].colour, 256);
    const auto& n = ellipses[0].numbers;
    ASSERT_EQ(n.size(), 7u);
    EXPECT_EQ((std::vector<double>{n[0], n[1], n[2]}), (std::vector<double>{5000, 1000, 0}));
    EXPECT_NEAR(std::abs(n[4]), 500, 1e-9);
    EXPECT_NEAR(n[3], 0, 1e-9);
    EXPECT_DOUBLE_EQ(n[6], 0.2);
}

TEST_F(Dxf, RectanglesPolylinesAndDonutsArePolylines)
{
    const auto polylines = Written(EveryKind()).of("LWPOLYLINE");
    ASSERT_EQ(polylines.size(), 3u);
    // closed, constant width, elevation, then x y start-width end-width bulge per vertex
    EXPECT_EQ(polylines[0].numbers, (std::vector<double>{1, 0, 0, -500, 0, 0, 0, 0, 500, 0, 0, 0, 0, 500, 2000, 0, 0,
                                                         0, -500, 2000, 0, 0, 0}));
    EXPECT_EQ(polylines[1].numbers, (std::vector<double>{0, 0, 0, 0, 0, 40, 0, 0, 100, 0, 0, 0, 0}));
    // The donut of inside diameter 450 and outside 0.1: a ring from radius
    // 0.05 to 225, drawn on its middle radius 112.525 with width 224.95.
    const auto& d = polylines[2].numbers;
    ASSERT_EQ(d.size(), 13u);
    EXPECT_EQ(d[0], 1);
    EXPECT_NEAR(d[1], 224.95, 1e-9);
    EXPECT_NEAR(d[3], 7000 - 112.525, 1e-9);
    EXPECT_NEAR(d[8], 7000 + 112.525, 1e-9);
    EXPECT_EQ(d[7], 1) << "half circles";
    EXPECT_EQ(d[12], 1);
}

TEST_F(Dxf, TextsReadBackUnchangedJapaneseAndBlanksIncluded)
{
    const auto texts = Written(EveryKind()).of("TEXT");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "地盤高");
    EXPECT_EQ(texts[0].colour, 7);
    EXPECT_EQ(texts[0].style, "Standard");
    EXPECT_EQ(texts[0].numbers, (std::vector<double>{-20000, -3000, 0, 1500, 90}));
    EXPECT_EQ(texts[1].text, "  12.35 ");
    EXPECT_EQ(texts[1].numbers[4], 0);
}

// The header's extents hold everything drawn, texts by their whole length
// (every character of IPA Gothic is at least half an em wide, and a text's
// height, its capitals' height, is less than an em) and wide polylines by
// their width; the active view shows all of the extents in a window of its
// aspect ratio.
TEST_F(Dxf, TheHeaderExtentsAndTheActiveViewHoldTheWholeDrawing)
{
    acad::CommandLine line = EveryKind();
    line.receiveAll({"DTEXT \r", "\r\r", "30000,0\r", "1000\r", "30\r", "ABCDEFGHIJKLMNOPQRST\r", "\r\r"});
    const auto file = Written(line);
    ASSERT_EQ(file.extents.size(), 6u);
    ASSERT_EQ(file.view.size(), 4u);
    const double minX = file.extents[0], minY = file.extents[1], maxX = file.extents[3], maxY = file.extents[4];
    auto inside = [&](double x, double y, double r = 0) {
        return x - r >= minX - 1e-6 && x + r <= maxX + 1e-6 && y - r >= minY - 1e-6 && y + r <= maxY + 1e-6;
    };
    for (const auto& e : file.entities) {
        const auto& n = e.numbers;
        if (e.type == "LINE") {
            EXPECT_TRUE(inside(n[0], n[1]) && inside(n[3], n[4])) << "a line";
        } else if (e.type == "CIRCLE") {
            EXPECT_TRUE(inside(n[0], n[1], n[3])) << "a circle";
        } else if (e.type == "ELLIPSE") {
            EXPECT_TRUE(inside(n[0], n[1], std::hypot(n[3], n[4]))) << "an ellipse";
        } else if (e.type == "LWPOLYLINE") {
            for (std::size_t k = 3; k + 4 < n.size(); k += 5)
                EXPECT_TRUE(inside(n[k], n[k + 1], std::max({n[1], n[k + 2], n[k + 3]}) / 2)) << "a polyline vertex";
        } else if (e.type == "TEXT") {
            const double degrees = n[4], height = n[3];
            std::size_t characters = 0;
            for (const char c : e.text)
                characters += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
            const double reach = 0.5 * height * static_cast<double>(characters);
            const double radians = degrees * M_PI / 180;
            EXPECT_TRUE(inside(n[0], n[1])) << e.text;
            EXPECT_TRUE(inside(n[0] + reach * std::cos(radians), n[1] + reach * std::sin(radians))) << e.text;
            EXPECT_TRUE(inside(n[0] - height * std::sin(radians), n[1] + height * std::cos(radians))) << e.text;
        }
    }
    // The view: centre, height and aspect ratio.
    const double viewHeight = file.view[2], viewWidth = file.view[2] * file.view[3];
    EXPECT_LE(file.view[0] - viewWidth / 2, minX);
    EXPECT_GE(file.view[0] + viewWidth / 2, maxX);
    EXPECT_LE(file.view[1] - viewHeight / 2, minY);
    EXPECT_GE(file.view[1] + viewHeight / 2, maxY);
}

// The header's handle seed is the next free handle: above every handle of
// the file, also where one LINE command writes an entity per segment.
struct SeedCase {
    const char* name;
    std::vector<std::string> stream;
};

class HandleSeed : public Dxf, public ::testing::WithParamInterface<SeedCase> {};

TEST_P(HandleSeed, IsAboveEveryHandleOfTheFile)
{
    acad::CommandLine line;
    line.receiveAll(GetParam().stream);
    const auto file = Written(line);
    ASSERT_FALSE(file.handles.empty());
    for (long handle : file.handles)
        EXPECT_LT(handle, file.handleSeed)
            << std::hex << std::showbase << "handle " << handle << ", seed " << file.handleSeed;
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, HandleSeed,
    ::testing::Values(
        SeedCase{"OneEntityPerCommand", {"CIRCLE\r", "0,0 5\r", "rectang\r", "0,0 10,10\r"}},
        // An inlet in 3D: its circle and its pipe, a LINE of six points.
        SeedCase{"AnInletPipeOfSixPoints",
                 {"CIRCLE\r", "0,0,2500 250\r",
                  "LINE 0,0,2500 0,0,1000 500,0,1000 1000,0,900 1500,0,800 2000,0,700 \r"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DxfText, ControlCharactersAndCaretsAreCaretEncoded)
{
    EXPECT_EQ(acad::DxfText("a\tb^c"), "a^Ib^ c");
    EXPECT_EQ(acad::DxfText("地盤高"), "地盤高");
}

TEST(DxfNumber, ShortestTextThatReadsBack)
{
    EXPECT_EQ(acad::DxfNumber(0.1), "0.1");
    EXPECT_EQ(acad::DxfNumber(-0.0), "0");
    EXPECT_EQ(acad::DxfNumber(12345680), "12345680");
    EXPECT_EQ(acad::DxfNumber(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(acad::DxfNumber(100000), "1e+05");
    EXPECT_EQ(acad::DxfNumber(-0.0001), "-1e-04");
    EXPECT_EQ(acad::DxfNumber(10000), "10000");
}

// The writer finds most numbers' text by a way of its own: it must be the
// text std::to_chars writes, for every kind of number a drawing holds and
// the numbers where that way ends (the exponent form, many digits).
TEST(DxfNumber, IsTheTextStdToCharsWrites)
{
    const auto expected = [](double v) {
        if (v == 0 || !std::isfinite(v))
            return std::string("0");
        char buf[64];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    };
    std::mt19937_64 random(20240);
    std::vector<double> numbers;
    for (int scale = -15; scale <= 18; ++scale) {
        const double power = std::pow(10.0, std::abs(scale));
        for (int k = 0; k < 1000; ++k) {
            // Decimals of up to 15 digits as a drawing sends them, and the doubles beside them.
            const auto digits = static_cast<double>(random() % 1000000000000000 >> (random() % 50));
            const double v = scale < 0 ? digits / power : digits * power;
            numbers.insert(numbers.end(), {v, -v, std::nextafter(v, 0.0), std::nextafter(v, 1e308)});
        }
    }
    for (int k = 0; k < 20000; ++k) {
        const std::uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        numbers.push_back(v);                                                                       // any double
        numbers.push_back(static_cast<double>(static_cast<float>((random() % 100000000) / 1e4)));  // a float's value
        numbers.push_back(std::ldexp(static_cast<double>(random() % (std::uint64_t{1} << 53)), -30));
    }
    for (const double edge :
         {1125899906842624.0, 9007199254740992.0, 1e15, 1e16, 1e22, 1e23, 5e-324, 1.7976931348623157e308})
        numbers.insert(numbers.end(), {edge, std::nextafter(edge, 0.0), edge / 10, edge / 1e7});
    int wrong = 0;
    for (const double v : numbers)
        if (acad::DxfNumber(v) != expected(v) && ++wrong <= 10)
            ADD_FAILURE() << expected(v) << " written as " << acad::DxfNumber(v);
}

// A text longer than the writer's buffer, and a drawing many times larger,
// come out whole.
TEST(DxfWriter, ALongTextAndALargeDrawingAreWrittenWhole)
{
    acad::CommandLine line;
    std::string text;
    for (int k = 0; k < 12000; ++k)
        text += "地盤高^\t";
    line.receiveAll({"DTEXT \r", "\r\r", "0,0\r", "1\r", "0\r", text + "\r", "\x03"});
    for (int k = 0; k < 2000; ++k)
        line.receive("LINE " + std::to_string(k) + ",0.125 " + std::to_string(k) + ",-1E+05 \r");
    std::ostringstream out;
    acad::DxfWriter(out).write(line.drawing());
    const std::string dxf = out.str();
    EXPECT_EQ(line.drawing().entities().size(), 2001u);
    EXPECT_NE(dxf.find("\r\n1\r\n" + acad::DxfText(text) + "\r\n"), std::string::npos);
    EXPECT_NE(dxf.find("\r\n10\r\n1999\r\n20\r\n0.125\r\n30\r\n0\r\n11\r\n1999\r\n21\r\n-1e+05\r\n"),
              std::string::npos);
    EXPECT_EQ(dxf.substr(dxf.size() - 8), "0\r\nEOF\r\n");
}

TEST(DxfWriter, AnEmptyDrawingIsAWholeFile)
{
    std::ostringstream out;
    acad::DxfWriter(out).write(acad::Drawing{});
    const std::string text = out.str();
    EXPECT_NE(text.find("AC1021"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 8), "0\r\nEOF\r\n");
}

TEST(SaveDrawing, TheScriptBesideItIsCp932WithCrLf)
{
    TempDir dir;
    acad::CommandLine line;
    line.receiveAll({"DTEXT \r", "\r\r", "0,0\r", "1500\r", "0\r", "地盤高\r", "\r\r"});
    ASSERT_EQ(acad::SaveDrawing(line, dir / "profile.dxf"), "");
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"profile.dxf", "profile.scr"}));
    EXPECT_EQ(Slurp(dir / "profile.scr"), "DTEXT\r\n\r\n\r\n\r\n0,0\r\n1500\r\n0\r\n" + rt::ToCp932("地盤高") +
                                              "\r\n\r\n\r\n");
}

// The lines that need converting are converted together and put back in
// their places: each line of the script is what converting it alone gives.
TEST(ScriptWriter, EveryLineIsConvertedInItsPlace)
{
    std::string text, expected;
    const auto add = [&](const std::string& line) {
        text += line;
        expected += rt::ToCp932(line);
    };
    for (int k = 0; k < 40; ++k) {
        const std::string ascii(static_cast<std::size_t>(k % 19), static_cast<char>('a' + k % 26));
        add(ascii + "\r\n");
        add(std::string(static_cast<std::size_t>(k % 9), ' ') + "地盤高 No." + std::to_string(k) + "\r\n");
        add("\r\n");
        add(ascii + "ｺﾏﾝﾄﾞ" + ascii + "\r\n");
    }
    add("最後の行");  // a last line without its line end
    std::ostringstream out;
    acad::ScriptWriter(out).write(text);
    EXPECT_EQ(out.str(), expected);
}

TEST(ScriptWriter, ACharacterCp932LacksStopsItBeforeAnythingIsWritten)
{
    std::ostringstream out;
    EXPECT_THROW(acad::ScriptWriter(out).write("LINE\r\n0,0\r\n地盤高\r\nA😀\r\n枝\r\n"), rt::EncodingError);
    EXPECT_EQ(out.str(), "");
}

TEST(SaveDrawing, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind)
{
    TempDir dir;
    const std::string path = dir / "profile.dxf";
    std::ofstream(path) << "old drawing";
    std::string error;
    {
        FullDisk full(100);  // the write fails part-way
        error = acad::SaveDrawing(EveryKind(), path);
    }
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("元のファイルは変更されていません"), std::string::npos) << error;
    EXPECT_EQ(Slurp(path), "old drawing");
    EXPECT_EQ(dir.files(), std::vector<std::string>{"profile.dxf"});
}

TEST(SaveDrawing, AScriptThatCannotBeWrittenIsToldAfterTheDrawing)
{
    TempDir dir;
    fs::create_directory(dir / "profile.scr");  // in the script's way
    const std::string error = acad::SaveDrawing(EveryKind(), dir / "profile.dxf");
    EXPECT_NE(error.find("図面は書き出しましたが"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_regular_file(dir / "profile.dxf"));
}

TEST(SaveDrawing, ATextTheScriptCannotHoldIsToldAndTheOldScriptKept)
{
    TempDir dir;
    std::ofstream(dir / "profile.scr") << "old script";
    acad::CommandLine line;
    line.receiveAll({"DTEXT \r", "\r\r", "0,0\r", "1\r", "0\r", "A😀\r", "\r\r"});
    const std::string error = acad::SaveDrawing(line, dir / "profile.dxf");
    EXPECT_NE(error.find("図面は書き出しましたが"), std::string::npos) << error;
    EXPECT_NE(error.find("😀"), std::string::npos) << "the character is named: " << error;
    EXPECT_EQ(Slurp(dir / "profile.scr"), "old script");
    EXPECT_TRUE(fs::is_regular_file(dir / "profile.dxf"));
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"profile.dxf", "profile.scr"}));
}

TEST(SaveDrawing, AMissingFolderIsTold)
{
    TempDir dir;
    const std::string error = acad::SaveDrawing(EveryKind(), dir / "no/such/folder/profile.dxf");
    EXPECT_NE(error.find("profile.dxf"), std::string::npos);
    EXPECT_TRUE(dir.files().empty());
}

}  // namespace

// Worked extents of one entity each, with IPA Gothic's proportions: a text
// of height 7.509765625 has an em of 10 (its capitals are 1538/2048 em
// high), reaches 1802/2048 em above its baseline and 401/2048 em below it,
// and takes half an em for a half-width character and a whole one for any
// other.
struct ExtentsCase {
    const char* name;
    std::vector<std::string> stream;
    double minX, minY, maxX, maxY;
};

void PrintTo(const ExtentsCase& c, std::ostream* os) { *os << c.name; }

const ExtentsCase kExtents[] = {
    {"TextByItsLengthAndHeight", {"DTEXT 0,0 7.509765625 0 AB漢\r\r"}, 0, -1.9580078125, 20, 8.798828125},
    {"HalfWidthKatakanaIsHalfAnEm", {"DTEXT 0,0 7.509765625 0 ｺﾏﾝﾄﾞ\r\r"}, 0, -1.9580078125, 25, 8.798828125},
    {"TextTurnedUpright", {"DTEXT 100,0 7.509765625 90 AB漢\r\r"}, 100 - 8.798828125, 0, 100 + 1.9580078125, 20},
    {"WidePolylineByItsWidth", {"PLINE 0,0 W 40 0 100,0 \r"}, -20, -20, 100, 20},
    {"EllipseByItsCurve", {"ELLIPSE C 0,0 3,4 2\r"}, -3.4, -std::hypot(4.0, 1.2), 3.4, std::hypot(4.0, 1.2)},
    {"DonutByItsOutsideDiameter", {"_donut 2 10 5,5\r\r"}, 0, 0, 10, 10},
    {"CircleByItsRadius", {"CIRCLE 1,2 3\r"}, -2, -1, 4, 5},
};

class EntityExtents : public ::testing::TestWithParam<ExtentsCase> {};

TEST_P(EntityExtents, HoldWhatIsDrawn)
{
    const ExtentsCase& c = GetParam();
    acad::CommandLine line;
    line.receiveAll(c.stream);
    ASSERT_TRUE(line.faults().empty()) << line.faults().front().message;
    ASSERT_EQ(line.drawing().entities().size(), 1u);
    const acad::Extents x = acad::ExtentsOf(line.drawing());
    EXPECT_NEAR(x.min.x, c.minX, 1e-9);
    EXPECT_NEAR(x.min.y, c.minY, 1e-9);
    EXPECT_NEAR(x.max.x, c.maxX, 1e-9);
    EXPECT_NEAR(x.max.y, c.maxY, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EntityExtents, ::testing::ValuesIn(kExtents),
                         [](const auto& info) { return std::string(info.param.name); });
