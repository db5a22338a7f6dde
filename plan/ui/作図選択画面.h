#pragma once
// The plan form, from which the plan view is drawn: the real manholes of the
// profile listed with their stations and added distances (the names can be
// changed in the list), two check boxes that choose what the plan view holds,
// and the button that draws it into AutoCAD LT over the drawing screen's
// channel. The list is a working copy: only 作図 takes it into the plan
// table. Shown by the drawing screen's plan button; 戻る unloads it.

#include <array>

#include "forms/form.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace forms {
class FlexGrid;
}
namespace mainwindow {
class CellEditor;
}

class 作図選択画面 : public forms::Form {
public:
    作図選択画面();

    void Load() override;

    // --- Controls ---------------------------------------------------------
    forms::FlexGrid* グリッド = nullptr;
    mainwindow::CellEditor* Text1 = nullptr;  // the floating editor of the grid
    QGroupBox* Frame1 = nullptr;
    // 作図ボタン(0) センター, 作図ボタン(2) 測点文字; there is no element 1.
    std::array<QCheckBox*, 3> 作図ボタン{};
    QPushButton* 作図 = nullptr;
    QPushButton* 戻るボタン = nullptr;

    // --- Handlers ---------------------------------------------------------
    void 作図_Click();
    void 戻るボタン_Click();

private:
    void fillGrid();
};
