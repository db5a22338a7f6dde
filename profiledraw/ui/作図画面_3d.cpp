// The drawing screen's 3D view of pipes and manholes and its public inlet
// drawings, in plan and in 3D, built by the plan engine and sent over the
// screen's channel.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>
#include <string>

#include "acadcmd/commands.h"
#include "forms/services.h"
#include "mainwindow/入出力画面.h"
#include "mainwindow/色設定画面.h"
#include "plan/inlet_drawing.h"
#include "plan/view3d.h"
#include "profiledraw/acad_output.h"
#include "profiledraw/ui/作図画面.h"
#include "program/program.h"
#include "route/inlets.h"
#include "route/model.h"

namespace {

std::string s(const QLineEdit* e) { return e->text().toStdString(); }

// The colours of the plan groups as the colour dialog marks them now.
plan::PlanColours planColours()
{
    const 色設定画面& dialog = forms::get<色設定画面>();
    plan::PlanColours colours{};
    for (int g = 0; g < 4; ++g)
        colours[static_cast<std::size_t>(g)] = dialog.markedPlanColour(g);
    return colours;
}

void keepLastColour(route::Model& m, const acadcmd::PieceList& out)
{
    if (!out.lastColour().empty())
        m.LastColorName = out.lastColour();
}

}  // namespace

std::string CurveRowsAddedText(int rows)
{
    return "縦断表に曲線の点の行を" + std::to_string(rows) + "行追加しました（入力画面に表示しています）。";
}

void 作図画面::D3ボタン_Click()
{
    try {
        if (!beginDrawing(profiledraw::drawn::View3D))
            return;
        route::Model& m = kvt::program().model();
        const int rowsBefore = m.ProfileRowCount;
        acadcmd::PieceList out;
        const plan::Outcome located = plan::Draw3DView(m, s(DL), planColours(), out);
        if (!located.done) {
            forms::MsgBox(located.message, forms::Buttons::Ok, forms::Icon::Exclamation);
            return;
        }
        // The curve points are rows of the profile table now: the input grid
        // shows the table as it stands, and the status line says so.
        mainwindow::RefreshInputGrid();
        keepLastColour(m, out);
        deliver(out, profiledraw::drawn::View3D);
        if (const int added = m.ProfileRowCount - rowsBefore; added > 0) {
            const std::string told = msgbar->text().toStdString();
            setStatus(CurveRowsAddedText(added) + (told.empty() ? "" : "\n" + told));
        }
    } catch (const std::exception& e) {
        drawingFailed(e);
    }
}

void 作図画面::桝IP入力ボタン_Click()
{
    forms::showNamed(QStringLiteral("公共桝条件設定画面"));
    桝作図ボタン->setEnabled(true);
    桝3D作図ボタン->setEnabled(true);
}

void 作図画面::桝作図ボタン_Click()
{
    try {
        if (!beginDrawing(profiledraw::drawn::InletsInPlan))
            return;
        route::Model& m = kvt::program().model();
        m.InletCircleText = s(桝径);
        acadcmd::PieceList out;
        const std::string leftOut = plan::DrawInletsInPlan(m, out);
        if (deliver(out, profiledraw::drawn::InletsInPlan) && !leftOut.empty())
            forms::MsgBox(leftOut, forms::Buttons::Ok, forms::Icon::Exclamation);
    } catch (const std::exception& e) {
        drawingFailed(e);
    }
}

void 作図画面::桝3D作図ボタン_Click()
{
    try {
        if (!beginDrawing(profiledraw::drawn::InletsIn3D))
            return;
        route::Model& m = kvt::program().model();
        for (const std::string& message : route::ComputeInletGeometry(m).messages)
            forms::MsgBox(message, forms::Buttons::Ok, forms::Icon::Exclamation);
        acadcmd::PieceList out;
        const std::string leftOut = plan::DrawInletsIn3D(m, s(DL), planColours(), out);
        keepLastColour(m, out);
        if (deliver(out, profiledraw::drawn::InletsIn3D) && !leftOut.empty())
            forms::MsgBox(leftOut, forms::Buttons::Ok, forms::Icon::Exclamation);
    } catch (const std::exception& e) {
        drawingFailed(e);
    }
}
