#pragma once
// The tick dialog of the profile graph: the grid steps in metres and whether
// the vertical (x) and horizontal (y) grid lines are drawn.

#include "forms/form.h"

class QLineEdit;
class QRadioButton;

class 目盛設定画面 : public forms::Form {
public:
    目盛設定画面();

    void Load() override;
    void x表示_Click(int index);
    void Y表示_Click(int index);
    void 設定ボタン_Click();

private:
    QLineEdit* xStep_;
    QLineEdit* yStep_;
    QRadioButton* xShow_[2];
    QRadioButton* yShow_[2];
};
