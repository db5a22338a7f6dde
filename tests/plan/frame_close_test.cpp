// Closing a form of the plan side through its window frame does what the
// form's own way back does: the form is hidden, nothing is stored (the
// borehole inputs, the inlets and the connection lengths stay as the model
// holds them), and what was typed is still there when the form is shown
// again.

#include <gtest/gtest.h>

#include <QLineEdit>

#include <functional>
#include <ostream>
#include <string>

#include "forms/grid.h"
#include "mainwindow/celleditor.h"
#include "plan/ui/IP入力画面.h"
#include "plan/ui/公共桝条件設定画面.h"
#include "plan/ui/取付桝寸法設定画面.h"
#include "plan/ui/柱状図作成画面.h"
#include "plan_screens_fixture.h"
#include "route/model.h"

namespace {

struct FrameCase {
    const char* name;
    std::function<forms::Form&()> show;               // shows the form as its opener does
    std::function<void(forms::Form&)> type;           // types a text the model does not hold
    std::function<std::string(forms::Form&)> typed;   // where it was typed
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

template <class T>
T& as(forms::Form& f) { return static_cast<T&>(f); }

const FrameCase kCases[] = {
    {"BoreholeForm", [] () -> forms::Form& { return forms::show<柱状図作成画面>(); },
     [](forms::Form& f) { as<柱状図作成画面>(f).柱状図入力[0]->setText("2.5"); },
     [](forms::Form& f) { return as<柱状図作成画面>(f).柱状図入力[0]->text().toStdString(); }},
    {"IpForm", [] () -> forms::Form& { return forms::show<IP入力画面>(); },
     [](forms::Form& f) {
         auto& ip = as<IP入力画面>(f);
         ip.グリッド->click(1, 0);
         ip.Text1->setText("7");
     },
     [](forms::Form& f) { return as<IP入力画面>(f).グリッド->TextMatrix(1, 0); }},
    {"InletForm", [] () -> forms::Form& { return forms::show<公共桝条件設定画面>(); },
     [](forms::Form& f) {
         auto& inlets = as<公共桝条件設定画面>(f);
         inlets.桝グリッド->click(1, 2);
         inlets.Text1->setText("9");
     },
     [](forms::Form& f) { return as<公共桝条件設定画面>(f).桝グリッド->TextMatrix(1, 2); }},
    {"ConnectionLengths", [] () -> forms::Form& { return forms::show<取付桝寸法設定画面>(); },
     [](forms::Form& f) { as<取付桝寸法設定画面>(f).L[0]->setText("2"); },
     [](forms::Form& f) { return as<取付桝寸法設定画面>(f).L[0]->text().toStdString(); }},
};

class FrameClose : public PlanScreens, public ::testing::WithParamInterface<FrameCase> {
protected:
    void SetUp() override
    {
        PlanScreens::SetUp();
        model().Borehole.Inputs[0] = "1.5";
    }
};

TEST_P(FrameClose, HidesTheFormStoresNothingAndKeepsWhatWasTyped)
{
    const FrameCase& c = GetParam();
    forms::Form& form = c.show();
    c.type(form);
    const std::string typed = c.typed(form);

    form.close();
    ASSERT_EQ(forms::getNamed(form.objectName()), &form) << "still loaded";
    EXPECT_TRUE(form.isHidden());
    EXPECT_EQ(model().Borehole.Inputs[0], "1.5") << "nothing stored";
    EXPECT_EQ(model().InletCount, 0);
    EXPECT_EQ(model().InletJoinLength[1], 1) << "the start value";

    EXPECT_EQ(c.typed(c.show()), typed);
    EXPECT_TRUE(ui.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, FrameClose, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
