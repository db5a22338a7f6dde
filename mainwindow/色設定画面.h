#pragma once
// The colour dialog: the colour of each group of drawing elements, held only
// in the marks of its option buttons. OC(g * 7 + c) is colour c of profile
// group g (g = 0..6); OC1(g * 7 + c) of plan group g (g = 0..3). Colours c:
// 0 layer, 1 赤, 2 黄, 3 緑, 4 水色, 5 青, 6 黒. No option is marked when the
// dialog is first loaded.
//
// Three tab bars choose the pages: 元タブ between the profile page 図(0) and
// the plan page 図(1), タブ図面 among the profile groups' pages 絵iro(g), タブ
// among the plan groups' pages 絵iro1(g). Each bar and its stack of pages are
// separate, so the page in front need not be the selected tab (Activate
// brings 図(ColorStartTab) forward without touching 元タブ). The dialog is
// never unloaded: 戻る and the window's close button only hide it, and the
// marks last for the whole run.

#include <array>

#include "forms/form.h"

class QRadioButton;
class QStackedWidget;
class QTabBar;

class 色設定画面 : public forms::Form {
public:
    static constexpr int ProfileGroups = 7;
    static constexpr int PlanGroups = 4;
    static constexpr int Colours = 7;

    色設定画面();

    void Load() override;
    void Activate() override;

    std::array<QRadioButton*, ProfileGroups * Colours> OC{};
    std::array<QRadioButton*, PlanGroups * Colours> OC1{};

    // The first marked colour c of a profile / plan group, or -1 when none.
    int markedProfileColour(int group) const;
    int markedPlanColour(int group) const;

    // The option captions, by colour index.
    static const char* colourCaption(int colour);

    // The pages now in front: of 元タブ (0 profile, 1 plan), of タブ図面 and of タブ.
    int frontPage() const;
    int frontProfileGroup() const;
    int frontPlanGroup() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QTabBar* 元タブ = nullptr;
    QTabBar* タブ図面 = nullptr;
    QTabBar* タブ = nullptr;
    QStackedWidget* 図 = nullptr;
    QStackedWidget* 絵iro = nullptr;
    QStackedWidget* 絵iro1 = nullptr;
};
