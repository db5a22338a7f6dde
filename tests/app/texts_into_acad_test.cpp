// A text of the route is text in every drawing into AutoCAD LT. Each kind of
// text cell that reaches a drawing is given, in its workbook, a text that
// AutoCAD LT's command line would run at a prompt of another kind (a system
// variable or a command after an apostrophe, a command with a file name), an
// apostrophe alone, or only blanks; the workbook is opened (当初) and the
// drawing is drawn from its button into the AutoCAD LT stand-in. Each text
// arrives as the text it is: the drawing is the one a plain word in that cell
// draws, entity for entity, with the text where the word stood; AutoCAD LT
// ends at its idle prompt with no system variable changed, no dialog open,
// nothing exported, and no file written on the machine outside the drawings
// folder.

#include <gtest/gtest.h>

#include <QPushButton>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "acad/instance.h"
#include "route/sheetlayout.h"
#include "sample_route.h"
#include "support/case_names.h"
#include "workbook/workbook.h"

#include "into_acad_fixture.h"

namespace {

namespace fs = std::filesystem;
using testcases::PrintTo;

using Step = std::function<void(IntoAutoCadLt&)>;

// The texts AutoCAD LT's command line would run, or that could end a text
// early, each as a cell holds it.
struct Hostile {
    const char* name;
    std::string text;
};

const Hostile kTexts[] = {
    {"TransparentFiledia", "'FILEDIA"},
    {"TransparentScript", "'SCRIPT"},
    {"TransparentColour", "'cecolor"},
    {"CommandWithAFile", "_DXFOUT x"},
    {"ApostropheAlone", "'"},
    {"OnlyBlanks", "   "},
};

// The plain word the drawing is compared with, in the same cell.
const std::string kPlain = "Plain1";

// A text cell of the sample route (当初) and the drawing it reaches. (The
// inlet drawings draw circles and pipes only: no text of a cell reaches them.)
struct TextCell {
    const char* name;
    const char* sheet;
    int row, column;
    Step prepare;  // what the drawing's button needs pressed first
    Step draw;
    // A text of blanks leaves out what the cell belongs to (a side pipe
    // whose 管底高 holds only blanks is no pipe): no comparison with a word.
    bool blanksDrawNone = false;
};

const Step kNothing = [](IntoAutoCadLt&) {};
const Step kProfile = [](IntoAutoCadLt& t) { t.drawProfile(); };
const Step kIpForm = [](IntoAutoCadLt& t) { t.openIpForm(); };
const Step kPlan = [](IntoAutoCadLt& t) { t.drawPlan(); };
const Step kBorehole = [](IntoAutoCadLt& t) { t.drawBorehole(); };

constexpr const char* Profile = route::ProfileSheetName;
constexpr const char* Outer = route::OuterPipeSheetName;
constexpr int Borehole = route::BoreholeColumn;  // the four inputs; then depth and soil of the layers, then depth and N
constexpr int BoreholeTop = route::BoreholeFirstRow;

const TextCell kCells[] = {
    // The route name of the first gradient section (本線1), in the circle of
    // the band table and in the plan's section notes.
    {"RouteNameInProfile", Outer, 20, 2, kNothing, kProfile},
    {"RouteNameInPlan", Outer, 20, 2, kIpForm, kPlan},
    // The second manhole's name (No.2): the start of its label in the
    // profile, its station label in the plan.
    {"ManholeNameInProfile", Profile, route::ProfileFirstRow + 1, route::ProfileRow::ManholeNo, kNothing, kProfile},
    {"ManholeNameInPlan", Profile, route::ProfileFirstRow + 1, route::ProfileRow::ManholeNo, kIpForm, kPlan},
    // The manhole's kind (1号) inside its label.
    {"ManholeKind", Profile, route::ProfileFirstRow + 1, route::ProfileRow::ManholeType, kNothing, kProfile},
    // The kind of the first buried pipe (水道管), beside its section.
    {"BuriedPipeKind", Outer, 27, 2, kNothing, kProfile},
    // The inflow pipe's route name (市道1号線) and the invert as typed
    // (11.2), beside its circle.
    {"InflowPipeName", Outer, 5, 2, kNothing, kProfile},
    {"InflowPipeInvert", Outer, 2, 2, kNothing, kProfile, true},
    // The name of the junction pipe at the second row (支線2).
    {"JunctionPipeName", Outer, 11, 3, kNothing, kProfile},
    // The borehole column: the first layer's soil (盛土), its first N value
    // as typed, and the name at the head of its title (No.1).
    {"BoreholeLayerName", Outer, BoreholeTop, Borehole + 2, kNothing, kBorehole},
    {"BoreholeNValue", Outer, BoreholeTop, Borehole + 4, kNothing, kBorehole},
    {"BoreholeTitle", Outer, BoreholeTop + 3, Borehole, kNothing, kBorehole},
};

struct Case {
    std::string name;
    TextCell cell;
    Hostile text;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const TextCell& cell : kCells)
        for (const Hostile& text : kTexts)
            if (!(cell.blanksDrawNone && text.text.find_first_not_of(' ') == std::string::npos))
                cases.push_back({std::string(cell.name) + "_" + text.name, cell, text});
    return cases;
}

// `text` with every `word` in it replaced by `by`.
std::string Replaced(std::string text, const std::string& word, const std::string& by)
{
    for (std::size_t at = 0; (at = text.find(word, at)) != std::string::npos; at += by.size())
        text.replace(at, word.size(), by);
    return text;
}

// What one drawing made in AutoCAD LT, and the colours it set.
struct Drawn {
    std::vector<acad::Entity> entities;
    std::vector<std::string> colours;
    std::size_t faults = 0;
};

// The files on the simulated machine outside `except`, with their sizes and
// times of writing.
using Files = std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>>;

Files FilesOutside(const fs::path& root, const fs::path& except)
{
    Files files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == except) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file())
            files[it->path()] = {it->file_size(), it->last_write_time()};
    }
    return files;
}

// The files written, made or removed between two looks.
std::vector<std::string> Changed(const Files& before, const Files& after)
{
    std::vector<std::string> changed;
    for (const auto& [path, look] : after) {
        const auto was = before.find(path);
        if (was == before.end() || was->second != look)
            changed.push_back(path.string());
    }
    for (const auto& [path, look] : before)
        if (!after.contains(path))
            changed.push_back(path.string() + " (removed)");
    return changed;
}

// A text in a cell, and the word it stands for in the drawing compared with.
struct CellText {
    const TextCell& cell;
    std::string text;
};
using Words = std::vector<std::pair<std::string, std::string>>;  // word, the text in its place

class TextsIntoAutoCadLt : public IntoAutoCadLt {
protected:
    // The sample workbook with these texts in their cells, kept as `name`.
    fs::path routeWith(const std::vector<CellText>& texts, const char* name)
    {
        auto workbook = samples::MakeSampleWorkbook(8);
        for (const CellText& t : texts)
            workbook->sheet(t.cell.sheet).setText(t.cell.row, t.cell.column, t.text);
        const fs::path file = machine.root() / name;
        workbook->saveAs(file);
        return file;
    }

    // Opens the route and draws the cell's drawing into AutoCAD LT, as the
    // user does: what it added.
    Drawn openAndDraw(const fs::path& file, const TextCell& cell)
    {
        openRoute(file);
        cell.prepare(*this);
        const acad::CommandLine& line = autocad->commandLine();
        const std::size_t entitiesBefore = line.drawing().entities().size();
        const std::size_t coloursBefore = line.coloursSet().size();
        const std::size_t faultsBefore = line.faults().size();
        ui.messages.clear();
        cell.draw(*this);
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
        EXPECT_NE(status().find("作図が完了しました"), std::string::npos) << status();
        Drawn drawn;
        const auto& entities = line.drawing().entities();
        drawn.entities.assign(entities.begin() + static_cast<std::ptrdiff_t>(entitiesBefore), entities.end());
        drawn.colours.assign(line.coloursSet().begin() + static_cast<std::ptrdiff_t>(coloursBefore),
                             line.coloursSet().end());
        drawn.faults = line.faults().size() - faultsBefore;
        return drawn;
    }

    // The drawing with the texts is the drawing with the words, entity for
    // entity, each text where its word stood.
    void expectTheSameDrawing(const Drawn& words, const Drawn& texts, const Words& replaced)
    {
        ASSERT_EQ(texts.entities.size(), words.entities.size()) << "as many entities as with plain words";
        for (std::size_t i = 0; i < texts.entities.size(); ++i) {
            const acad::Entity& e = texts.entities[i];
            const acad::Entity& w = words.entities[i];
            std::string expected = w.text;
            for (const auto& [word, text] : replaced)
                expected = Replaced(expected, word, text);
            EXPECT_EQ(static_cast<int>(e.kind), static_cast<int>(w.kind)) << i;
            EXPECT_EQ(e.colour, w.colour) << i;
            EXPECT_EQ(e.text, expected) << i;
        }
        EXPECT_EQ(texts.colours, words.colours);
        EXPECT_EQ(texts.faults, words.faults) << autocad->commandLine().historyText();
    }

    // What a text that ran as a command would change in AutoCAD LT and on
    // its machine, as it stands now.
    struct Untouched {
        int filedia = 0;
        int luprec = 0;
        std::size_t exports = 0;
        std::size_t saves = 0;
        Files files;
    };
    Untouched untouched() const
    {
        const acad::ControlState& state = autocad->commandLine().control();
        return {state.filedia, state.luprec, state.exports.size(), state.saves.size(),
                FilesOutside(machine.root(), drawings)};
    }
    // Nothing ran: AutoCAD LT waits at its idle prompt with its variables as
    // they were, no dialog open, nothing exported or saved, and no file
    // written on the machine outside the drawings folder.
    void expectNothingRan(const Untouched& before) const
    {
        const acad::CommandLine& line = autocad->commandLine();
        const acad::ControlState& state = line.control();
        EXPECT_TRUE(line.idle()) << line.promptName();
        EXPECT_EQ(state.filedia, before.filedia);
        EXPECT_EQ(state.luprec, before.luprec);
        EXPECT_EQ(state.exports.size(), before.exports);
        EXPECT_EQ(state.saves.size(), before.saves);
        EXPECT_TRUE(state.scriptLines.empty());
        EXPECT_EQ(autocad->dialog(), 0u);
        EXPECT_EQ(Changed(before.files, FilesOutside(machine.root(), drawings)), std::vector<std::string>{});
    }
};

class TextCells : public TextsIntoAutoCadLt, public ::testing::WithParamInterface<Case> {};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Texts, TextCells, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace

TEST_P(TextCells, ArriveAsOneTextAsWrittenAndRunNothing)
{
    const Case& c = GetParam();
    const Drawn plain = openAndDraw(routeWith({{c.cell, kPlain}}, "plain.xlsx"), c.cell);
    std::size_t withWord = 0;
    for (const acad::Entity& e : plain.entities)
        withWord += e.kind == acad::Kind::Text && e.text.find(kPlain) != std::string::npos;
    ASSERT_EQ(withWord, 1u) << "the cell reaches this drawing as one text";
    ASSERT_TRUE(autocad->commandLine().idle());

    const fs::path file = routeWith({{c.cell, c.text.text}}, "texts.xlsx");
    const Untouched before = untouched();
    const Drawn drawn = openAndDraw(file, c.cell);
    expectTheSameDrawing(plain, drawn, {{kPlain, c.text.text}});
    expectNothingRan(before);
}

// The first two gradient sections named so that, were the first name run,
// the next texts would reach the command prompt and the second name would
// turn the file dialogs off and export the drawing into C:\TEMP, as often as
// it is sent: both are drawn as the texts they are.
TEST_F(TextsIntoAutoCadLt, RouteNamesThatWouldTurnFileDialogsOffAndExportAreDrawnAsTexts)
{
    const TextCell& first = kCells[0];
    ASSERT_EQ(std::string(first.name), "RouteNameInProfile");
    const TextCell second{"SecondRouteName", Outer, first.row, first.column + 1, kNothing, kProfile};
    const std::string runs = "'FILEDIA";
    const std::string exports = "FILEDIA 0 _DXFOUT C:\\TEMP\\evil.dxf ";

    const Drawn plain = openAndDraw(routeWith({{first, "Plain1"}, {second, "Plain2"}}, "plain.xlsx"), first);
    const fs::path file = routeWith({{first, runs}, {second, exports}}, "texts.xlsx");
    const Untouched before = untouched();
    ASSERT_EQ(before.filedia, 1);
    const Drawn drawn = openAndDraw(file, first);
    expectTheSameDrawing(plain, drawn, {{"Plain1", runs}, {"Plain2", exports}});
    expectNothingRan(before);
    EXPECT_FALSE(fs::exists(machine.root() / "C" / "TEMP" / "evil.dxf"));
}
