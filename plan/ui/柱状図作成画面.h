#pragma once
// The borehole form: the inputs of one borehole (groundwater level, boring
// depth, ground level, name, the layers and the N values), kept in the
// route model and on the sheet 区間外管, the scales checked, and the point
// picked in AutoCAD where its column diagram is drawn. One program-wide
// instance; 戻るボタン, and the frame's close, only hide it.
//
// Picking: Command1 checks the scales and arms the form's AutoCAD control
// PlotvaneX2; when AutoCAD waits for a command the control's OnAcadCmdWait
// asks for one point (acadhost/pick.h), hands its X to InsertionPointPicked
// (which saves the inputs and draws the column), and then, on every path,
// cancels AutoCAD's command, disarms the control and calls EndPick. The
// control is made when the form loads, waits disabled until armed, and
// goes when the form unloads.

#include <memory>

#include "acadhost/pick.h"
#include "forms/form.h"
#include "program/pick_controls.h"
#include "route/records.h"
#include "route/types.h"

class QLineEdit;
class QPushButton;
class QGroupBox;
namespace forms {
class FlexGrid;
}

class 柱状図作成画面 : public forms::Form, public kvt::PickForm {
public:
    柱状図作成画面();

    void Load() override;
    void Activate() override;
    void Unload() override;

    // --- Controls ---------------------------------------------------------
    QLineEdit* 柱状図入力[4]{};
    QLineEdit* DL = nullptr;
    QLineEdit* svv = nullptr;
    QLineEdit* shh = nullptr;
    QGroupBox* 地層設定 = nullptr;   // the frame of 層グリッド
    QGroupBox* N地設定 = nullptr;    // the frame of N値グリッド
    forms::FlexGrid* 層グリッド = nullptr;
    forms::FlexGrid* N値グリッド = nullptr;
    QLineEdit* Text1 = nullptr;  // the editor of 層グリッド
    QLineEdit* Text2 = nullptr;  // the editor of N値グリッド
    QPushButton* Command1 = nullptr;
    QPushButton* 戻るボタン = nullptr;
    // The AutoCAD control of the pick; null when the program has no control
    // to give.
    std::shared_ptr<acadhost::Control> PlotvaneX2;

    // --- Handlers ---------------------------------------------------------
    void 層グリッド_Click();
    void N値グリッド_Click();
    void Text1_Change();
    void Text2_Change();
    void 層グリッド_Scroll();
    void N値グリッド_Scroll();
    void Command1_Click();
    void 戻るボタン_Click();

    // --- Picking and drawing ------------------------------------------------
    // Arms PlotvaneX2 for the insertion point; true when armed.
    bool ArmSinglePick();
    // The picked X (drawing units): the insertion point is kept, X as picked
    // and Y at the drawing height of the ground level, and the column is
    // drawn (DrawBoreholeColumn). Never throws: what fails is told to the
    // user, so the pick handler always goes on to disarm.
    void InsertionPointPicked(double x);
    // The form's side of the end of a pick, picked, cancelled or failed.
    void EndPick();
    // The control's event: the pick, the drawing, the end of the pick.
    void PlotvaneX2_OnAcadCmdWait();
    // The inputs into the model and onto 区間外管; false (the user told)
    // when there is no workbook to save them in or it refuses them, the
    // model and the workbook then as they were.
    bool SaveBoreholeInputs();
    // Saves the inputs, then draws the column at the insertion point over
    // the drawing screen's channel to AutoCAD LT; refused, with nothing
    // saved, while AutoCAD LT waits for something else (another form's pick,
    // a command on its command line). False when nothing was drawn (the user
    // has been told why).
    bool DrawBoreholeColumn();

    // The inputs as the controls show them now.
    route::BoreholeInputs inputs() const;

    // --- kvt::PickForm ------------------------------------------------------
    // While the column is drawn the pick has its point and waits for
    // nothing more, though it is still to be ended.
    bool pickWaits() const override { return pick_->active && !pointCame_; }

    // --- Form-level values ------------------------------------------------
private:
    std::shared_ptr<acadhost::PickState> pick_ = std::make_shared<acadhost::PickState>();

public:
    bool& PickActive = pick_->active;
    int& pickCount = pick_->count;
    route::Single BoreholeInsertX = 0;
    route::Single BoreholeInsertY = 0;

private:
    bool pointCame_ = false;  // InsertionPointPicked runs

protected:
    // The frame's close does what 戻るボタン does: the form is hidden and
    // keeps what was typed.
    void closeEvent(QCloseEvent* e) override;

private:
    // Arms the AutoCAD control of the pick; without a control, or when it
    // fails, the user is told and nothing is armed.
    bool ArmAcadControl();
    void setUp();
    void showInputs(const route::BoreholeInputs& in);
    void openEditor(forms::FlexGrid* grid, QLineEdit* editor, QLineEdit* other);
};
