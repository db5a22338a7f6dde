#pragma once
// The fixture of the drawings into AutoCAD LT from the drawing screen's
// buttons: the sample route open (当初), the AutoCAD LT stand-in running and
// linked to the drawing screen, which shows, and every drawing and pick as
// its button starts it. The pick forms' AutoCAD controls are doubles.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "acad/install.h"
#include "acad/instance.h"
#include "app/screens.h"
#include "forms/services.h"
#include "mainwindow/startup.h"
#include "mainwindow/当初変更画面.h"
#include "mainwindow/親画面.h"
#include "plan/ui/IP入力画面.h"
#include "plan/ui/作図選択画面.h"
#include "plan/ui/公共桝条件設定画面.h"
#include "plan/ui/柱状図作成画面.h"
#include "profiledraw/ui/作図画面.h"
#include "route/session.h"
#include "sample_route.h"
#include "support/fake_acad.h"
#include "support/program_fixture.h"
#include "win/process.h"
#include "win/sim.h"
#include "workbook/workbook.h"

class IntoAutoCadLt : public ProgramTest {
protected:
    // The sample route open (当初), AutoCAD LT 98 running and linked to the
    // drawing screen, which shows.
    void SetUp() override
    {
        ProgramTest::SetUp();
        app::RegisterScreens();
        program().setAcadControlFactory(acad.factory());
        acad::InstallOptions options;
        options.language = acad::Language::Japanese;
        installed = acad::Installation::Install(acad::Release::LT98, options);
        installed->drawingsFolder = drawings;
        program().setDrawingsFolder(drawings);

        samples::MakeSampleWorkbook(8)->saveAs(book);
        mainwindow::Main();
        openRoute(book);
        ASSERT_FALSE(HasFatalFailure());
        model().OutputTarget = 0;

        win::ProcessInformation info;
        ASSERT_TRUE(win::CreateProcess("\"" + installed->exePath() + "\"", 0, "", win::StartupInfo{}, &info));
        win::sim::RunPrograms();
        win::CloseHandle(info.process);
        win::CloseHandle(info.thread);
        autocad = installed->lastInstance();
        ASSERT_TRUE(autocad && autocad->servesDde());
        ASSERT_TRUE(screen().channel().isOpen());
    }

public:
    // 開く with the workbook `file`, and 当　初 実行. When the route in use
    // has changed since it was opened (a drawing takes the screen's values,
    // the borehole form its inputs), the user gives the changes up.
    void openRoute(const std::filesystem::path& file)
    {
        const bool changed = route::HasUnsavedEdits(model());
        if (changed)
            ui.answers.push_back(forms::Answer::Yes);
        ui.messages.clear();
        ui.files.push_back(file.string());
        forms::get<親画面>().button(QStringLiteral("開く"))->trigger();
        forms::get<当初変更画面>().実行->click();
        ASSERT_EQ(ui.messages.size(), changed ? 1u : 0u) << ui.messages.front().text;
        ui.messages.clear();
    }

    static 作図画面& screen() { return forms::show<作図画面>(); }
    std::string status() { return screen().msgbar->text().toStdString(); }
    std::size_t entities() const { return autocad->commandLine().drawing().entities().size(); }

    // --- The drawings, each from its own button ---------------------------
    void drawProfile() { screen().作図開始ボタン->click(); }
    // ＩＰ入力 on the 平面図 tab: the IP form shows, the plan's 作 図 and
    // ３Ｄ作図 become usable.
    void openIpForm() { screen().IP入力ボタン->click(); }
    void drawPlan()
    {
        screen().作図平面->click();
        作図選択画面* plan = forms::ifLoaded<作図選択画面>();
        ASSERT_NE(plan, nullptr);
        plan->作図ボタン[0]->setChecked(true);
        plan->作図ボタン[2]->setChecked(true);
        plan->作図->click();
    }
    void draw3D() { screen().D3ボタン->click(); }
    void plotStation()
    {
        screen().測点プロットボタン->click();
        screen().測点->setText(QStringLiteral("150"));
        screen().測点プロット->click();
    }
    // 条件入力 on the 公共桝 tab: the inlet form shows, the inlet drawings
    // become usable.
    void openInletForm() { screen().桝IP入力ボタン->click(); }
    void drawInletsInPlan() { screen().桝作図ボタン->click(); }
    void drawInletsIn3D() { screen().桝3D作図ボタン->click(); }
    // ﾒﾆｭｰ → 柱状図, 作図置指定後に作図, and the point picked at once.
    void drawBorehole()
    {
        柱状図作成画面& form = boreholeForm();
        FakeAcadControl* control = acad.get("柱状図作成画面.PlotvaneX2");
        ASSERT_NE(control, nullptr);
        control->points = {std::make_pair(5000.0, 0.0)};
        form.Command1->click();
        control->raiseAcadCmdWait();
    }
    柱状図作成画面& boreholeForm()
    {
        screen().柱状図->trigger();
        柱状図作成画面* form = forms::ifLoaded<柱状図作成画面>();
        EXPECT_NE(form, nullptr);
        return *form;
    }

    // --- The picks that wait, each armed from its own button --------------
    // 自動入力 on ＩＰ入力画面.
    void armIpPick()
    {
        openIpForm();
        forms::get<IP入力画面>().自動入力->click();
    }
    // 自動読込 on 公共桝条件設定画面.
    void armInletPick()
    {
        openInletForm();
        forms::get<公共桝条件設定画面>().入力ボタン->click();
    }
    // 作図置指定後に作図 on 柱状図作成画面.
    void armBoreholePick() { boreholeForm().Command1->click(); }

    FakeAcadControls acad;
    std::shared_ptr<acad::Instance> autocad;

protected:
    win::sim::TemporaryMachine machine;
    const std::filesystem::path book = machine.root() / "route.xlsx";
    const std::filesystem::path drawings = machine.root() / "home" / "ドキュメント" / "KVT図面";
    std::shared_ptr<acad::Installation> installed;
};
