#pragma once
// The planned-inverts dialog: a gradient typed at each reference point and
// one invert at the top (or the bottom) of the route; 設定 walks the route
// from that end and writes the planned heights into the reference heights
// that exist, then recomputes the profile.

#include "forms/form.h"
#include "route/plannedinverts.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace forms {
class FlexGrid;
}

class 管底高設定画面 : public forms::Form {
public:
    管底高設定画面();

    void Load() override;

    void グリッド_Click();
    void Text1_Change();
    void グリッド_Scroll();
    void 上下_Click(int index);
    void 高さ設定_Click();
    void クリヤ_Click();
    void 戻る_Click();

    // The walking direction: 0 from upstream, 1 from downstream.
    int direction() const { return direction_; }

private:
    route::PlannedInvertInputs inputs() const;
    void showWalk(const route::PlannedInverts& walk);

    forms::FlexGrid* grid_;
    QLineEdit* text1_;
    QRadioButton* option_[2];
    QLineEdit* startHeight_;
    QLabel* label1_;
    int direction_ = 0;
};
