// The drawing screen drawing into the AutoCAD LT stand-in, launched as the
// AutoCAD control launches it: the whole run over DDE, the DXF it saves read
// back by ezdxf, the status line naming the files; AutoCAD LT ending
// part-way, a folder that cannot be made and a disk that fills up are told,
// and leave no file half-written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QLabel>
#include <QPushButton>

#include "acad/dxf_writer.h"
#include "acad/install.h"
#include "acad/instance.h"
#include "acadcmd/channel.h"
#include "acadcmd/commands.h"
#include "dde/server.h"
#include "profiledraw/acad_output.h"
#include "profiledraw/band_layout.h"
#include "profiledraw/band_values.h"
#include "profiledraw/ui/作図画面.h"
#include "route_fixture.h"
#include "runtime/cp932.h"
#include "standin/dxf_reader.h"
#include "support/processor_time.h"
#include "support/profile_dxf.h"
#include "support/program_fixture.h"
#include "support/temp_files.h"
#include "win/process.h"
#include "win/sim.h"

namespace fs = std::filesystem;
using route::ProfileRow;

namespace {

using testfiles::FileNames;
using testfiles::FullDisk;
using testfiles::Slurp;

class IntoTheStandIn : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        model() = fixture::Route(6);
        // AutoCAD LT 98 in Japanese, as the machine's set-up installs it.
        acad::InstallOptions options;
        options.language = acad::Language::Japanese;
        installed = acad::Installation::Install(acad::Release::LT98, options);
        installed->drawingsFolder = drawings;
        program().setDrawingsFolder(drawings);
    }

    // Launched as the AutoCAD control launches it; then the drawing screen
    // shows, opening its link.
    std::shared_ptr<acad::Instance> launch()
    {
        win::ProcessInformation info;
        EXPECT_TRUE(win::CreateProcess("\"" + installed->exePath() + "\"", 0, "", win::StartupInfo{}, &info));
        win::sim::RunPrograms();
        win::CloseHandle(info.process);
        win::CloseHandle(info.thread);
        return installed->lastInstance();
    }
    作図画面& screen() { return forms::show<作図画面>(); }
    std::string status() { return screen().msgbar->text().toStdString(); }
    void draw() { screen().作図開始ボタン->click(); }

    // The files the stand-in saved into its folder.
    static fs::path dxfOf(const acad::Instance& in) { return in.savedFolder() / "Drawing1.dxf"; }
    static fs::path scriptOf(const acad::Instance& in) { return in.savedFolder() / "Drawing1.scr"; }

    win::sim::TemporaryMachine machine;
    const fs::path drawings = machine.root() / "home" / "ドキュメント" / "KVT図面";
    std::shared_ptr<acad::Installation> installed;
};

}  // namespace

TEST_F(IntoTheStandIn, AWholeRunEndsInADrawingOnDiskThatEzdxfReadsBack)
{
    if (const std::string why = dxfread::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    auto autocad = launch();
    ASSERT_TRUE(autocad && autocad->servesDde());
    作図画面& s = screen();
    ASSERT_TRUE(s.channel().isOpen());
    draw();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_TRUE(autocad->commandLine().faults().empty());
    EXPECT_GT(autocad->ddeTransactions(), 100);

    // The status line names both files, in the stand-in's folder below the
    // one it was given.
    const fs::path dxf = dxfOf(*autocad), script = scriptOf(*autocad);
    EXPECT_EQ(dxf.parent_path().parent_path(), drawings);
    EXPECT_EQ(status(), profiledraw::SavedDrawingStatus(profiledraw::drawn::Profile, dxf.string(), script.string()));
    EXPECT_NE(status().find(dxf.string()), std::string::npos);
    EXPECT_NE(status().find("Drawing1.scr"), std::string::npos);

    std::string error;
    const auto file = dxfread::Read(dxf.string(), &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->auditErrors, 0);

    // The ground line runs through every row; the band's row titles, every
    // station and the title are among the texts.
    const int rows = model().ProfileRowCount;
    profiledxf::ExpectGroundLineAndTitles(*file, s.ProfilePoints, rows);
    for (int i = 1; i <= rows; ++i) {
        const std::string station =
            " " + profiledraw::BandValueText(ProfileRow::Station, model().text(i, ProfileRow::Station));
        EXPECT_TRUE(profiledxf::HasText(*file, station)) << "station of row " << i << " [" << station << "]";
    }
    EXPECT_EQ(file->of("TEXT").size(), autocad->commandLine().drawing().entities(acad::Kind::Text).size());

    // Beside it, the commands it received, as a script in code page 932.
    const std::string commands = rt::FromCp932(Slurp(script));
    EXPECT_EQ(commands, autocad->commandLine().scriptText());
    EXPECT_NE(commands.find("縦　断　図\r\n"), std::string::npos);
}

// A second run draws into the same AutoCAD LT, as it would on its screen:
// the same files hold both, and no other folder is made.
TEST_F(IntoTheStandIn, ASecondRunAddsToTheSameDrawingAndItsFiles)
{
    auto autocad = launch();
    draw();
    const std::string firstStatus = status();
    const std::size_t firstSize = Slurp(dxfOf(*autocad)).size();
    draw();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(status(), firstStatus);
    EXPECT_EQ(FileNames(drawings).size(), 1u);
    std::ostringstream both;
    acad::DxfWriter(both).write(autocad->commandLine().drawing());
    EXPECT_EQ(Slurp(dxfOf(*autocad)), both.str());
    EXPECT_GT(both.str().size(), firstSize);
}

// The plan, 3D, inlet and borehole drawings go through the screen's
// delivery, which says where the drawing is as well.
TEST_F(IntoTheStandIn, TheScreensOtherDrawingsSayWhereTheDrawingIsToo)
{
    auto autocad = launch();
    acadcmd::PieceList pieces;
    pieces.line({"0,0", "5000,2500"});
    EXPECT_TRUE(screen().deliver(pieces, profiledraw::drawn::Plan));
    EXPECT_EQ(status(), profiledraw::SavedDrawingStatus(profiledraw::drawn::Plan, dxfOf(*autocad).string(),
                                                        scriptOf(*autocad).string()));
    std::ostringstream drawn;
    acad::DxfWriter(drawn).write(autocad->commandLine().drawing());
    EXPECT_EQ(Slurp(dxfOf(*autocad)), drawn.str());
    EXPECT_EQ(autocad->commandLine().drawing().entities().size(), 1u);
}

TEST_F(IntoTheStandIn, AutoCadLtEndingPartWayIsToldAndNothingIsWritten)
{
    installed->switches.exitAfterCommands = 40;
    auto autocad = launch();
    draw();
    EXPECT_FALSE(autocad->running());
    EXPECT_EQ(ui.texts(), std::vector<std::string>{acadcmd::AcadDdeChannel::LinkLostMessage});
    EXPECT_EQ(model().DdeLinked, 0);
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(fs::exists(drawings)) << "a drawing cut short is not saved";
}

TEST_F(IntoTheStandIn, AutoCadLtEndingPartWayLeavesTheEarlierDrawingAsItWas)
{
    auto autocad = launch();
    draw();
    const fs::path dxf = dxfOf(*autocad), script = scriptOf(*autocad);
    const std::string savedDxf = Slurp(dxf), savedScript = Slurp(script);
    ASSERT_FALSE(savedDxf.empty());

    autocad->switches.exitAfterCommands = autocad->ddeTransactions() + 40;
    draw();
    EXPECT_FALSE(autocad->running());
    EXPECT_EQ(ui.texts(), std::vector<std::string>{acadcmd::AcadDdeChannel::LinkLostMessage});
    EXPECT_EQ(status(), "") << "the status line does not name the earlier drawing as this run's";
    EXPECT_EQ(Slurp(dxf), savedDxf);
    EXPECT_EQ(Slurp(script), savedScript);
    EXPECT_EQ(FileNames(dxf.parent_path()), (std::vector<std::string>{"Drawing1.dxf", "Drawing1.scr"}));
}

// AutoCAD LT ends right after the last piece, before it is asked where the
// drawing is: the drawing is gone with it, and the user is told so.
TEST_F(IntoTheStandIn, AutoCadLtEndingRightAfterTheLastPieceIsTold)
{
    auto first = launch();
    draw();
    const int pieces = first->ddeTransactions();
    first->exit();
    ui.messages.clear();
    installed->switches.exitAfterCommands = pieces;
    auto autocad = launch();
    draw();
    EXPECT_FALSE(autocad->running());
    EXPECT_EQ(autocad->ddeTransactions(), pieces) << "every piece reached it";
    EXPECT_EQ(ui.texts(), std::vector<std::string>{profiledraw::LostMessage});
    EXPECT_EQ(ui.messages[0].icon, forms::Icon::Exclamation);
    EXPECT_EQ(status(), profiledraw::LostStatus(profiledraw::drawn::Profile));
    EXPECT_EQ(model().DdeLinked, 0);
    EXPECT_TRUE(autocad->savedFolder().empty()) << "nothing of it was saved";
}

namespace {

// An AutoCAD LT whose answer on where the drawing is, is whatever the test says.
struct Answering : dde::Server {
    std::string answer;
    bool servesTopic(std::string_view) const override { return true; }
    void execute(std::string_view, std::string_view) override {}
    std::string request(std::string_view, std::string_view) override { return answer; }
};

}  // namespace

// An answer that names files outside the drawings folder, or that is longer
// than any path, is not shown: the user is told, at once, and the status
// line says only what was drawn.
TEST_F(IntoTheStandIn, AnAnswerOutsideTheDrawingsFolderOrTooLongIsToldAndNotShown)
{
    Answering autocad;
    serve(acadcmd::AcadDdeChannel::Service, autocad);
    autocad.answer = acadcmd::DrawingFilesAnswer("/tmp/x/Drawing1.dxf", "/tmp/x/Drawing1.scr");
    draw();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("AutoCAD LT が答えた図面の保存先は表示できません。", 0), 0u) << ui.texts()[0];
    EXPECT_NE(ui.messages[0].text.find(drawings.string()), std::string::npos) << ui.texts()[0];
    EXPECT_EQ(status(), profiledraw::DrawnStatus(profiledraw::drawn::Profile));

    ui.messages.clear();
    const fs::path own = drawings / "2024-05-01_12-30-05";
    autocad.answer = acadcmd::DrawingFilesAnswer((own / std::string(16 << 20, 'a')).string() + ".dxf",
                                                 (own / "Drawing1.scr").string());
    const double start = processortime::ProcessorMs();
    draw();
    EXPECT_LT(processortime::ProcessorMs() - start, 10000) << "milliseconds of processor time";
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("答えが長すぎます"), std::string::npos) << ui.texts()[0].substr(0, 300);
    EXPECT_EQ(status(), profiledraw::DrawnStatus(profiledraw::drawn::Profile));

    ui.messages.clear();
    autocad.answer = acadcmd::DrawingFilesAnswer((own / "Drawing1.dxf").string(), (own / "Drawing1.scr").string());
    draw();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(status(),
              profiledraw::SavedDrawingStatus(profiledraw::drawn::Profile, (own / "Drawing1.dxf").string(),
                                              (own / "Drawing1.scr").string()));
}

TEST_F(IntoTheStandIn, AFolderThatCannotBeMadeIsToldAndNothingIsWritten)
{
    fs::create_directories(drawings.parent_path());
    std::ofstream(drawings) << "a file of the user's where the folder goes";
    auto autocad = launch();
    draw();
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string told = ui.messages[0].text;
    EXPECT_EQ(told.rfind("AutoCAD LT に送った図面をファイルに保存できませんでした。", 0), 0u) << told;
    EXPECT_NE(told.find("図面を保存するフォルダを作れませんでした。"), std::string::npos) << told;
    EXPECT_NE(told.find(drawings.string()), std::string::npos) << told;
    EXPECT_EQ(ui.messages[0].icon, forms::Icon::Exclamation);
    EXPECT_EQ(status(), profiledraw::NotSavedStatus(profiledraw::drawn::Profile));
    EXPECT_FALSE(autocad->commandLine().drawing().empty()) << "AutoCAD LT has the drawing all the same";
    EXPECT_EQ(Slurp(drawings), "a file of the user's where the folder goes");
    EXPECT_EQ(FileNames(drawings.parent_path()), std::vector<std::string>{"KVT図面"});
}

TEST_F(IntoTheStandIn, ADrawingTheDiskCannotHoldKeepsTheEarlierFilesWhole)
{
    auto autocad = launch();
    draw();
    const fs::path dxf = dxfOf(*autocad), script = scriptOf(*autocad);
    const std::string savedDxf = Slurp(dxf), savedScript = Slurp(script);
    {
        FullDisk full(1000);
        draw();
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("図面を書き出せませんでした。"), std::string::npos) << ui.messages[0].text;
    EXPECT_NE(ui.messages[0].text.find(dxf.string()), std::string::npos) << ui.messages[0].text;
    EXPECT_EQ(status(), profiledraw::NotSavedStatus(profiledraw::drawn::Profile));
    EXPECT_EQ(Slurp(dxf), savedDxf);
    EXPECT_EQ(Slurp(script), savedScript);
    EXPECT_EQ(FileNames(dxf.parent_path()), (std::vector<std::string>{"Drawing1.dxf", "Drawing1.scr"}));
}

// AutoCAD LT itself shows the drawing on its screen and says nothing of
// files: the status line names what was drawn and no file of the stand-in.
TEST_F(IntoTheStandIn, AnAutoCadThatSaysNothingOfFilesGetsNoFileNamed)
{
    auto autocad = launch();
    draw();
    EXPECT_NE(status(), "");
    autocad->exit();
    dde::Recorder recorder("System");
    serve(acadcmd::AcadDdeChannel::Service, recorder);
    draw();
    EXPECT_FALSE(recorder.transactions().empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(status(), profiledraw::DrawnStatus(profiledraw::drawn::Profile));
}

TEST_F(IntoTheStandIn, AJwwRunEmptiesTheStatusLine)
{
    launch();
    draw();
    EXPECT_NE(status(), "");
    model().OutputTarget = 1;
    model().JwwPath = (machine.root() / "profile").string();
    draw();
    EXPECT_TRUE(fs::exists(machine.root() / "profile.txt"));
    EXPECT_EQ(status(), "");
}
