#pragma once
// The public inlet form: up to 50 inlets typed into the grid 桝グリッド or
// picked in AutoCAD, stored into the route model and the sheet 区間外管 by
// 設定完了, with each inlet's added distance (追加距離) computed from the
// alignment when the grid is filled and on every grid click. One
// program-wide instance; its buttons, and its frame's close, only hide it.
//
// Picking: 入力ボタン (a series into rows 1, 2, ...) and 修正ボタン (one point
// into the current row) arm an AutoCAD control of the form (PlotvaneX1,
// PlotvaneX2); when AutoCAD waits for a command the control's
// OnAcadCmdWait asks for points (acadhost/pick.h) and hands each one to
// SeriesPointPicked or SinglePointPicked, and ends every pick, picked or
// cancelled, by cancelling AutoCAD's command, disarming the control and
// EndPick. Picked values go into the grid only; they reach the model and
// the sheet with 設定完了. The form's controls are made when it loads, wait
// disabled until armed, and go when it unloads.

#include <QString>

#include <memory>

#include "acadhost/pick.h"
#include "forms/form.h"
#include "program/pick_controls.h"
#include "plan/inlet_input.h"
#include "route/types.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;
namespace forms {
class FlexGrid;
}

class 公共桝条件設定画面 : public forms::Form, public kvt::PickForm {
public:
    公共桝条件設定画面();

    void Load() override;
    void Activate() override;
    void Unload() override;

    // --- Controls ---------------------------------------------------------
    forms::FlexGrid* 桝グリッド = nullptr;
    QGroupBox* Frame16 = nullptr;
    QLineEdit* Text1 = nullptr;
    QRadioButton* 種類[2]{};
    QPushButton* Command2 = nullptr;
    QPushButton* 戻る = nullptr;
    QPushButton* 図 = nullptr;
    QPushButton* 入力ボタン = nullptr;
    QPushButton* 修正ボタン = nullptr;
    // The AutoCAD controls: a series of points, and one point. Null when the
    // program has no control to give.
    std::shared_ptr<acadhost::Control> PlotvaneX1;
    std::shared_ptr<acadhost::Control> PlotvaneX2;

    // --- Handlers ---------------------------------------------------------
    void Command2_Click();
    void 戻る_Click();
    void 図_Click();
    void 種類_Click(int index);
    void 桝グリッド_Click();
    void Text1_Change();
    void 桝グリッド_Scroll();
    void 修正ボタン_Click();
    void 入力ボタン_Click();

    // --- Picking in AutoCAD -----------------------------------------------
    // Arm the form's AutoCAD control for one point (PlotvaneX2) or a series
    // (PlotvaneX1); true when armed. See ArmAcadControl.
    bool ArmSinglePick();
    bool ArmMultiPick();
    // Point k (1..50) of a series, in drawing units: the first one empties
    // the target columns of rows 1..50, then the point goes into row k.
    void SeriesPointPicked(int k, double x, double y);
    // The one point of a single pick, into the pick row.
    void SinglePointPicked(double x, double y);
    // The end of a pick, picked or cancelled: marks the pick inactive and
    // brings the form to the front again, keeping the rows picked.
    void EndPick();
    // The controls' events.
    void PlotvaneX1_OnAcadCmdWait();
    void PlotvaneX2_OnAcadCmdWait();

    // --- kvt::PickForm ------------------------------------------------------
    bool pickWaits() const override { return pick_->active; }

    // --- Form-level values ------------------------------------------------
private:
    std::shared_ptr<acadhost::PickState> pick_ = std::make_shared<acadhost::PickState>();

public:
    int kind() const { return kind_; }  // 0 公共桝 (columns 2, 3), 1 取付管位置 (4, 5)
    bool& PickActive = pick_->active;
    int& pickCount = pick_->count;
    int pickRow = 1;
    route::Table2<route::Single, 50, 2> PickedPoints{};
    // Rows picked since the last 設定完了 or 戻る: activating the form then
    // keeps the grid as it is instead of filling it from the model.
    bool picksPending() const { return picksPending_; }

    // The grid's texts of rows 1..50, columns 1..8.
    plan::InletGridTexts gridTexts() const;

protected:
    // The frame's close does what 戻る does: the form is hidden and nothing
    // is stored.
    void closeEvent(QCloseEvent* e) override;

private:
    enum class Pick { Single, Series };
    // Arms the AutoCAD control of a pick; without a control, or when it
    // fails, the user is told and nothing is armed.
    bool ArmAcadControl(Pick pick);
    // The controls made when the form loads, with their events.
    void makeControls();
    void setUpGrid();
    void fillGrid();
    void writePoint(int row, route::Single x, route::Single y);

    int kind_ = 0;
    bool picksPending_ = false;
};
