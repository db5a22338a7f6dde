// Writes what the program hands to the world for the sample route, so that
// two builds can be compared byte for byte: for both cases, the saved
// workbook, and for every drawing switch (all on, each one off, all off, and
// a run with other colours and scales) the command stream a drawing run sends
// to AutoCAD LT, the JWW file the same run writes, and the messages the user
// is shown; and the streams of the plan view, the station plot, the 3D view,
// the inlets and the borehole column.
//
//   kvt_dump_outputs SAMPLE.xlsx OUTDIR
//
// It drives the program as a user does: the main window's open and save, the
// drawing screen's start button, answering the dialogs by script. It is built
// against older trees too (scripts/compare-outputs.sh), so it uses only the
// program's screens and the few model values a user sets on them.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <tuple>

#include "acadcmd/commands.h"
#include "dde/server.h"
#include "forms/form.h"
#include "forms/services.h"
#include "mainwindow/startup.h"
#include "mainwindow/workbook_actions.h"
#include "mainwindow/色設定画面.h"
#include "plan/borehole.h"
#include "plan/ui/作図選択画面.h"
#include "route/model.h"
#if __has_include("profiledraw/ui/作図画面.h")
#include "profiledraw/ui/作図画面.h"
#else
#include "profiledraw/作図画面.h"
#endif
#if __has_include("program/program.h")
#include "program/program.h"
#endif
// Older trees keep the model and the exit handler apart from the program's
// state object (tools/CMakeLists.txt tells which).
#ifdef KVT_DUMP_PROGRAM_STATE
static route::Model& M() { return kvt::program().model(); }
static void resetProgram() { kvt::program().reset(); }
#else
static route::Model& M() { return route::model(); }
static void resetProgram()
{
    forms::unloadAll();
#if __has_include("program/program.h")
    kvt::program().reset();
#endif
    route::model() = route::Model{};
    mainwindow::setExitHandler([] {});  // older trees end the program through this
}
#endif

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* iconName(forms::Icon icon)
{
    switch (icon) {
    case forms::Icon::None: return "none";
    case forms::Icon::Information: return "information";
    case forms::Icon::Exclamation: return "exclamation";
    case forms::Icon::Critical: return "critical";
    case forms::Icon::Question: return "question";
    }
    return "?";
}

std::string messages(forms::ScriptedUi& ui)
{
    std::string out;
    for (const auto& m : ui.messages)
        out += std::string("[") + iconName(m.icon) + "] " + m.text + "\n";
    ui.messages.clear();
    return out;
}

struct Switch {
    const char* name;
    route::Integer route::Model::*member;
};

const std::vector<Switch>& switches()
{
    static const std::vector<Switch> list{
        {"DrawStation", &route::Model::DrawStation},         {"DrawGroundLine", &route::Model::DrawGroundLine},
        {"DrawPlanLine", &route::Model::DrawPlanLine},       {"DrawManholeName", &route::Model::DrawManholeName},
        {"DrawPipeWall", &route::Model::DrawPipeWall},       {"DrawFoundation", &route::Model::DrawFoundation},
        {"DrawOuterPipe", &route::Model::DrawOuterPipe},     {"DrawRouteName", &route::Model::DrawRouteName},
        {"DrawJunction", &route::Model::DrawJunction},       {"DrawDatumLine", &route::Model::DrawDatumLine},
        {"DrawRuler", &route::Model::DrawRuler},             {"DrawScaleNote", &route::Model::DrawScaleNote},
        {"DrawTitle", &route::Model::DrawTitle},             {"DrawBuried", &route::Model::DrawBuried},
        {"DrawStationFrame", &route::Model::DrawStationFrame},
    };
    return list;
}

void setAll(route::Integer value)
{
    for (const Switch& s : switches())
        M().*(s.member) = value;
}

// The pieces the recorder received since it was last cleared, one a line,
// and the messages shown meanwhile.
void writeStream(const fs::path& out, const std::string& name, forms::ScriptedUi& ui, dde::Recorder& recorder)
{
    std::string stream;
    for (const auto& t : recorder.transactions())
        stream += t.bytes + "\n";
    writeFile(out / (name + ".dde"), stream);
    writeFile(out / (name + ".dde.msgs"), messages(ui));
    recorder.clear();
}

// The drawings of the drawing screen's other pages, as a user starts them:
// the plan view (both check boxes, then the route alone), a station plotted
// on it, the 3D view, the inlets in plan and in 3D; and the borehole column
// at a point, as the borehole form draws it once the point is picked.
void drawPlanDrawings(const fs::path& out, const std::string& prefix, forms::ScriptedUi& ui,
                      dde::Recorder& recorder)
{
    作図画面& screen = forms::get<作図画面>();
    for (const auto& [name, scale, size] : {std::tuple{"plan", "500", "2"}, std::tuple{"plan1000", "1000", "3"}}) {
        screen.縮尺->setText(QString::fromUtf8(scale));
        screen.文字サイズ->setText(QString::fromUtf8(size));
        screen.作図平面->setEnabled(true);
        recorder.clear();
        screen.作図平面->click();
        作図選択画面& plan = forms::get<作図選択画面>();
        for (bool both : {true, false}) {
            plan.作図ボタン[0]->setChecked(both);
            plan.作図ボタン[2]->setChecked(both);
            recorder.clear();
            plan.作図->click();
            writeStream(out, prefix + "_" + name + (both ? "_all" : "_route"), ui, recorder);
        }
        screen.測点->setText(QStringLiteral("150"));
        screen.測点プロット->click();
        writeStream(out, prefix + "_" + name + "_station", ui, recorder);
        forms::unload<作図選択画面>();
    }
    screen.D3ボタン->setEnabled(true);
    screen.D3ボタン->click();
    writeStream(out, prefix + "_3d", ui, recorder);
    screen.桝作図ボタン->setEnabled(true);
    screen.桝作図ボタン->click();
    writeStream(out, prefix + "_inlets", ui, recorder);
    screen.桝3D作図ボタン->setEnabled(true);
    screen.桝3D作図ボタン->click();
    writeStream(out, prefix + "_inlets3d", ui, recorder);

    acadcmd::PieceList pieces;
    const route::Model& m = M();
    plan::DrawBoreholeColumn({12345.5f, 2500, m.ScaleH, m.ScaleV, m.LabelTextSize, m.Borehole}, pieces);
    std::string stream;
    for (const std::string& piece : pieces.pieces())
        stream += piece + "\n";
    writeFile(out / (prefix + "_borehole.pieces"), stream);
}

// One drawing run into AutoCAD LT and one into a JWW file, with the screen as
// the configuration left it.
void drawBoth(const fs::path& out, const std::string& name, forms::ScriptedUi& ui, dde::Recorder& recorder)
{
    作図画面& screen = forms::get<作図画面>();

    M().OutputTarget = 0;
    recorder.clear();
    screen.作図開始ボタン->click();
    std::string stream;
    for (const auto& t : recorder.transactions())
        stream += t.bytes + "\n";
    writeFile(out / (name + ".dde"), stream);
    writeFile(out / (name + ".dde.msgs"), messages(ui));

    // A name relative to the output folder, so that no message carries the
    // folder of one build.
    M().OutputTarget = 1;
    M().JwwPath = name + ".jww.txt";
    screen.作図開始ボタン->click();
    writeFile(out / (name + ".jww.msgs"), messages(ui) + "JwwPath " + M().JwwPath + "\n");
    M().OutputTarget = 0;
}

void dumpCase(int dataSet, const fs::path& sample, const fs::path& out)
{
    resetProgram();
    forms::ScopedScriptedUi scripted;
    forms::ScriptedUi& ui = scripted.ui;
    dde::Recorder recorder("System");
    dde::ScopedRegistration serving("AutoCAD LT.DDE", recorder);

    mainwindow::Main();
    M().DataSet = static_cast<route::Integer>(dataSet);
    const std::string prefix = "case" + std::to_string(dataSet);

    ui.files.push_back(sample.string());
    if (!mainwindow::OpenWorkbook()) {
        std::cerr << "cannot open " << sample << "\n" << messages(ui);
        std::exit(1);
    }
    ui.files.push_back(prefix + ".xlsx");
    mainwindow::SaveWorkbook();
    writeFile(out / (prefix + ".open-save.msgs"), messages(ui));

    forms::show<作図画面>();
    messages(ui);

    setAll(1);
    drawBoth(out, prefix + "_all", ui, recorder);
    for (const Switch& s : switches()) {
        setAll(1);
        M().*(s.member) = 0;
        drawBoth(out, prefix + "_no_" + s.name, ui, recorder);
    }
    setAll(0);
    drawBoth(out, prefix + "_none", ui, recorder);

    // Every colour group marked, and other scales and datum level.
    setAll(1);
    色設定画面& colours = forms::get<色設定画面>();
    for (int g = 0; g < 色設定画面::ProfileGroups; ++g)
        colours.OC[static_cast<std::size_t>(g * 7 + (g + 1) % 7)]->setChecked(true);
    作図画面& screen = forms::get<作図画面>();
    screen.SH->setText(QStringLiteral("250"));
    screen.SV->setText(QStringLiteral("50"));
    screen.DL->setText(QStringLiteral("5"));
    drawBoth(out, prefix + "_colours_scales", ui, recorder);

    // Values the model took from the runs.
    const route::Model& m = M();
    std::string state = "ScaleH " + std::to_string(m.ScaleH) + "\nScaleV " + std::to_string(m.ScaleV) +
                        "\nDatumLevel " + std::to_string(m.DatumLevel) + "\nDatumLevelCopy " +
                        std::to_string(m.DatumLevelCopy) + "\nLastColorName " + m.LastColorName + "\nDdeLinked " +
                        std::to_string(m.DdeLinked) + "\n";
    writeFile(out / (prefix + ".state"), state);

    drawPlanDrawings(out, prefix, ui, recorder);
    forms::unloadAll();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::cerr << "usage: kvt_dump_outputs SAMPLE.xlsx OUTDIR\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const fs::path sample = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    fs::create_directories(out);
    fs::current_path(out);
    for (int dataSet : {0, 1})
        dumpCase(dataSet, sample, out);
    forms::unloadAll();
    return 0;
}
