#pragma once
// The IP form: the alignment points (start point, intersection points, end
// point) in metres, one a grid row, typed, read from the sheet ＩＰ座標入力
// (読込) or picked in AutoCAD; 転送 stores them into the route model and the
// sheet, 完了 also sets the number of intersection points, computes the
// alignment and goes on to the drawing screen. 挿入 and 削除 move rows. The
// grid holds 50 points. The radii of the curves are not edited here: the
// user keeps them in column 5 of the sheet, and saving the points leaves
// them as they are. One program-wide instance; ｷｬﾝｾﾙ, and the frame's close,
// only hide it.
//
// The grid is filled from the model whenever the form is loaded or shown,
// until the user changes it (types, picks, inserts or deletes a row): from
// then on showing the form keeps the grid as it is, until 読込 fills it
// again or 完了 closes the form, so that no point of the model comes back
// over the user's rows.
//
// Picking: 自動入力 (a series into rows 1, 2, ...) and 修正ボタン (one point
// into the edited row) arm an AutoCAD control of the form (PlotvaneX1,
// PlotvaneX2); when AutoCAD waits for a command the control's OnAcadCmdWait
// asks for points (acadhost/pick.h) and hands each one to
// SeriesPointPicked or SinglePointPicked, and ends every pick, picked or
// cancelled, by cancelling AutoCAD's command, disarming the control and
// EndPick. Nothing changes before the first point arrives. The form's
// controls are made when it loads, wait disabled until armed, and go when
// it unloads.

#include <QString>

#include <memory>

#include "acadhost/pick.h"
#include "forms/form.h"
#include "program/pick_controls.h"
#include "plan/ip_input.h"
#include "route/types.h"

class QAction;
class QPushButton;
class QToolBar;
namespace forms {
class FlexGrid;
}
namespace mainwindow {
class CellEditor;
}

class IP入力画面 : public forms::Form, public kvt::PickForm {
public:
    IP入力画面();

    void Load() override;
    void Activate() override;
    void Unload() override;

    // --- Controls ---------------------------------------------------------
    QToolBar* Toolbar1 = nullptr;
    forms::FlexGrid* グリッド = nullptr;
    mainwindow::CellEditor* Text1 = nullptr;  // the floating editor of the grid
    QPushButton* 自動入力 = nullptr;
    QPushButton* 修正ボタン = nullptr;
    QPushButton* キャンセルボタン = nullptr;
    // The AutoCAD controls: a series of points, and one point. Null when the
    // program has no control to give.
    std::shared_ptr<acadhost::Control> PlotvaneX1;
    std::shared_ptr<acadhost::Control> PlotvaneX2;
    // The toolbar button with this key (読込, 挿入, 削除, 転送, 完了).
    QAction* button(const QString& key) const;

    // --- Handlers ---------------------------------------------------------
    void Toolbar1_ButtonClick(const QString& key);
    void Text1_LostFocus();
    void 自動入力_Click();
    void 修正ボタン_Click();
    void キャンセルボタン_Click();

    // --- Picking in AutoCAD -----------------------------------------------
    // Arm the form's AutoCAD control for a series (PlotvaneX1) or one point
    // (PlotvaneX2); true when armed. See ArmAcadControl.
    bool ArmMultiPick();
    bool ArmSinglePick();
    // Point k (1..50) of a series, in drawing units. The first one replaces
    // the points: grid rows 1..50 and the points of the sheet ＩＰ座標入力
    // are emptied (the radii stay on the sheet); then the point goes into
    // row k.
    void SeriesPointPicked(int k, double x, double y);
    // The one point of a single pick, into the edited row; the editor takes
    // the X or Y text when it is on that row's X or Y.
    void SinglePointPicked(double x, double y);
    // The end of a pick, picked or cancelled: marks the pick inactive and
    // brings the form to the front again, keeping the rows picked.
    void EndPick();
    // The controls' events.
    void PlotvaneX1_OnAcadCmdWait();
    void PlotvaneX2_OnAcadCmdWait();
    void PlotvaneX1_OnActiveChange();

    // --- kvt::PickForm ------------------------------------------------------
    bool pickWaits() const override { return pick_->active; }

    // --- Form-level values ------------------------------------------------
private:
    std::shared_ptr<acadhost::PickState> pick_ = std::make_shared<acadhost::PickState>();

public:
    bool& PickActive = pick_->active;
    int& pickCount = pick_->count;
    route::Table2<route::Single, 50, 2> PickedPoints{};
    // The cell last opened for editing; 0 before the first click.
    int editRow() const { return editRow_; }
    int editCol() const { return editCol_; }
    // The user has changed the grid since it was last filled: showing the
    // form keeps it as it is.
    bool rowsPending() const { return rowsPending_; }

    // The grid's rows.
    plan::IpGrid rows() const;

protected:
    // The frame's close does what ｷｬﾝｾﾙ does: the form is hidden and keeps
    // its rows.
    void closeEvent(QCloseEvent* e) override;

private:
    enum class Pick { Series, Single };
    // Arms the AutoCAD control of a pick; without a control, or when it
    // fails, the user is told and nothing is armed.
    bool ArmAcadControl(Pick pick);
    // The controls made when the form loads, with their events.
    void makeControls();
    // Locks the program's shared control to its AutoCAD instance.
    static void lockSharedControl();
    void setUpGrid();
    // Rows 1..IpCount+2 from the model; the cap is told once per loading
    // and per 読込.
    void fillFromModel();
    void showRows(const plan::IpGrid& grid);
    void writePoint(int row, route::Single x, route::Single y);
    void read();
    void transfer();
    void insertRow();
    void deleteRow();
    void finish();
    // The editor takes the text of cell (row, col) when it is open on it;
    // open on another cell, it is closed, so that it writes nothing stale.
    void syncEditor(int row, int col);
    bool eventFilter(QObject* watched, QEvent* event) override;

    int editRow_ = 0;
    int editCol_ = 0;
    bool rowsPending_ = false;
    bool capTold_ = false;
};
