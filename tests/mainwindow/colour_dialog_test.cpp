// The colour dialog: its tab bars and pages, and marks that last the run.

#include <QCloseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include "mainwindow/form_driver.h"
#include "mainwindow/色設定画面.h"
#include "route/model.h"
#include "program/program.h"
#include "support/program_fixture.h"

namespace {

using testdrive::find;

class ColourDialog : public ProgramTest {
protected:
    // Each test resets the program model to its start values before any form is shown, so settings
    // such as ColorStartTab begin from the same place.
    void SetUp() override
    {
        ProgramTest::SetUp();
        route::ApplyStartValues(kvt::program().model());
    }
};

TEST_F(ColourDialog, LoadsWithItsTabsAndNoMark)
{
    色設定画面& f = forms::show<色設定画面>();
    auto* main = find<QTabBar>(f, "元タブ");
    auto* profile = find<QTabBar>(f, "タブ図面");
    auto* plan = find<QTabBar>(f, "タブ");
    ASSERT_EQ(main->count(), 2);
    EXPECT_EQ(main->tabText(1), "平面");
    ASSERT_EQ(profile->count(), 7);
    EXPECT_EQ(profile->tabText(3), "縦線");
    ASSERT_EQ(plan->count(), 4);
    EXPECT_EQ(plan->tabText(2), "公共桝");
    for (int g = 0; g < 7; ++g)
        EXPECT_EQ(f.markedProfileColour(g), -1);
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(f.markedPlanColour(g), -1);
    // The control found by the objectName OC(26) is the same one held at index 26 of the OC array.
    EXPECT_EQ(find<QRadioButton>(f, "OC(26)"), f.OC[26]);
    EXPECT_EQ(f.OC[26]->text(), "青");
}

TEST_F(ColourDialog, StartPageComesForwardWhileTheTabBarKeepsItsSelection)
{
    // Page 1 is brought forward from ColorStartTab while the main tab bar still reports tab 0;
    // clicking tab 0 then brings page 0 back.
    kvt::program().model().ColorStartTab = 1;
    色設定画面& f = forms::show<色設定画面>();
    auto* main = find<QTabBar>(f, "元タブ");
    EXPECT_EQ(f.frontPage(), 1);
    EXPECT_EQ(main->currentIndex(), 0);
    testdrive::clickTab(main, 0);
    EXPECT_EQ(f.frontPage(), 0);
    testdrive::clickTab(find<QTabBar>(f, "タブ図面"), 3);
    EXPECT_EQ(f.frontProfileGroup(), 3);
    testdrive::clickTab(find<QTabBar>(f, "タブ"), 2);
    EXPECT_EQ(f.frontPlanGroup(), 2);

    // ColorStartTab is set again before the form is shown anew, and the start page applies on each
    // show, not just the first.
    kvt::program().model().ColorStartTab = 1;
    forms::hide<色設定画面>();
    forms::show<色設定画面>();
    EXPECT_EQ(f.frontPage(), 1);
}

TEST_F(ColourDialog, MarksExcludeOnlyWithinTheirGroupAndSurviveHidingAndClosing)
{
    色設定画面& f = forms::show<色設定画面>();
    // The index is group * 7 + colour; checking colour 4 after 2 in group 1 leaves 4 marked, while
    // group 2's mark stands apart.
    f.OC[1 * 7 + 2]->setChecked(true);
    f.OC[1 * 7 + 4]->setChecked(true);
    f.OC[2 * 7 + 1]->setChecked(true);
    // OC1 holds the plan radios with the same group * 7 + colour layout.
    f.OC1[3 * 7 + 6]->setChecked(true);
    EXPECT_EQ(f.markedProfileColour(1), 4);
    EXPECT_EQ(f.markedProfileColour(2), 1);
    EXPECT_EQ(f.markedPlanColour(3), 6);

    find<QPushButton>(f, "戻る")->click();
    EXPECT_FALSE(f.isVisible());
    ASSERT_TRUE(forms::isLoaded<色設定画面>());
    forms::show<色設定画面>();
    f.close();  // the window's close button only hides it too
    forms::flushDeleted();
    // After flushDeleted the form is still loaded, so the marks read below come from the same
    // instance.
    ASSERT_TRUE(forms::isLoaded<色設定画面>());
    EXPECT_EQ(forms::get<色設定画面>().markedProfileColour(1), 4);
    EXPECT_EQ(forms::get<色設定画面>().markedPlanColour(3), 6);
}

// The plan colours as the plan and inlet drawings read them: the colour
// marked in each of the four plan groups, and nothing read from the profile
// groups beside them.
TEST_F(ColourDialog, EveryPlanGroupReadsTheColourMarkedInItAlone)
{
    // Uses the form without showing it. Each colour checked in group g replaces the previous one
    // there, so once g is done its mark is 6 and the groups after it still read -1; the OC1 checks
    // never reach the profile groups.
    色設定画面& f = forms::get<色設定画面>();
    for (int g = 0; g < 4; ++g)
        for (int c = 0; c < 7; ++c) {
            f.OC1[static_cast<std::size_t>(g * 7 + c)]->setChecked(true);
            EXPECT_EQ(f.markedPlanColour(g), c) << "group " << g << " colour " << c;
            for (int other = 0; other < 4; ++other) {
                if (other == g)
                    continue;
                // The groups before keep the last colour marked in them.
                EXPECT_EQ(f.markedPlanColour(other), other < g ? 6 : -1) << other;
            }
        }
    for (int g = 0; g < 7; ++g)
        EXPECT_EQ(f.markedProfileColour(g), -1) << g;
}

}  // namespace
