#pragma once
// The colour dialog: the colour of each group of drawing elements, held only
// in the marks of its option buttons. OC(g * 7 + c) is colour c of profile
// group g (g = 0..6); OC1(g * 7 + c) of plan group g (g = 0..3). Colours c:
// 0 layer, 1 赤, 2 黄, 3 緑, 4 水色, 5 青, 6 黒. No option is marked when the
// dialog is first loaded.

#include <array>

#include "forms/form.h"

class QRadioButton;

class 色設定画面 : public forms::Form {
public:
    static constexpr int ProfileGroups = 7;
    static constexpr int PlanGroups = 4;
    static constexpr int Colours = 7;

    色設定画面();

    std::array<QRadioButton*, ProfileGroups * Colours> OC{};
    std::array<QRadioButton*, PlanGroups * Colours> OC1{};

    // The first marked colour c of a profile / plan group, or -1 when none.
    int markedProfileColour(int group) const;
    int markedPlanColour(int group) const;

    // The option captions, by colour index.
    static const char* colourCaption(int colour);
};
