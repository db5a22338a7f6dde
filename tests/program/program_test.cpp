// The program-wide state in one place: everything a run leaves behind goes
// with one reset, and the forms registered by name stay registered.
#include "program/program.h"

#include <gtest/gtest.h>

#include "dde/server.h"
#include "forms/form.h"
#include "forms/services.h"

namespace {

class SomeForm : public forms::Form {
public:
    SomeForm() : forms::Form(QStringLiteral("何かの画面")) {}
};

TEST(Program, ResetLeavesNothingOfARunBehind)
{
    kvt::Program& p = kvt::program();
    forms::registerForm<SomeForm>(QStringLiteral("何かの画面"));
    forms::ScriptedUi ui;
    dde::Recorder recorder;
    int ended = 0;

    p.model().ProfileRowCount = 7;
    p.model().ScaleH = 250;
    p.actions().define({"保存", kvt::Action::Place::Toolbar, "", "保存", "", true, {}});
    p.actions().setEnabled("保存", false);
    p.setAcadControlFactory([](const acadhost::ControlDesign&) { return nullptr; });
    p.setAcadControlFailure("no library");
    p.setUi(&ui);
    p.setExitHandler([&] { ++ended; });
    dde::registerServer("AutoCAD LT.DDE", recorder);
    forms::getNamed(QStringLiteral("何かの画面"));
    ASSERT_TRUE(forms::isLoaded<SomeForm>());
    EXPECT_EQ(p.ddeServer("autocad lt.dde"), &recorder);
    EXPECT_EQ(&p.ui(), &ui);

    p.reset();
    forms::flushDeleted();
    EXPECT_EQ(p.model(), route::Model{});
    EXPECT_TRUE(p.actions().isEnabled("保存"));
    EXPECT_FALSE(p.hasAcadControlFactory());
    EXPECT_EQ(p.createAcadControl(acadhost::AcadChoiceControl()), nullptr);
    EXPECT_TRUE(p.acadControlFailure().empty());
    EXPECT_EQ(p.ddeServer("AutoCAD LT.DDE"), nullptr);
    EXPECT_NE(&p.ui(), &ui);
    EXPECT_FALSE(forms::isLoaded<SomeForm>());
    p.exit();
    EXPECT_EQ(ended, 0);
    // Forms registered by name are the program's make-up, not its state.
    EXPECT_NE(forms::getNamed(QStringLiteral("何かの画面")), nullptr);
    p.reset();
}

}  // namespace
